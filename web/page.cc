/*
 * Builds the page's HTML and the style sheet that positions its fields, both as plain strings from
 * the board and the monitor settings. page_html appends the grid, the table of nodes and the empty
 * history section in turn, while layout_css writes one rule for each grid field. The two meet only
 * through element ids (l1-node, l1-name, l1-activity, clock), so an id changed in add_grid must
 * change in layout_css too. Both take their display lines from grid_lines, which keeps fields and
 * rules in step.
 */
#include "web/page.h"

#include <algorithm>
#include <cstdio>

#include "core/clock_text.h"
#include "core/pc_attribute.h"
#include "outside/board_snapshot.h"
#include "web/html_text.h"

namespace tav::web {
namespace {

// Converts to UTF-8 first and escapes after. Names and activities from the board pass through here
// before they enter the markup, so "Anna & Bob" arrives as "Anna &amp; Bob".
std::string html_of_cp437(std::string_view text) {
  return html_escaped(utf8_of_cp437(text));
}

/// The classes of PC attribute `attribute`: foreground, background, blink.
std::string colour_classes(std::uint8_t attribute) {
  // Attribute 0x9E, for example, gives "c14 b1 blink": foreground 14, background 1 and the blink
  // bit set.
  std::string classes = "c" + std::to_string(foreground_of(attribute));
  classes += " b" + std::to_string(background_of(attribute));
  if (attribute & kAttributeBlink) {
    classes += " blink";
  }
  return classes;
}

std::string node_number(int node) {
  char number[16];
  // Pads to two characters, so node 7 becomes " 7" and fills the two cells grid_size counts for
  // the number.
  std::snprintf(number, sizeof number, "%2d", node);
  return number;
}

/// The local time of day of `time`, as the clock shows it.
std::string time_of_day(std::time_t time) {
  return std::string(clock_text(local_time_of_day(time)).view());
}

std::string since_text(const WebLine& line) {
  return (line.stale ? "stale since " : "") + time_of_day(line.since);
}

std::string stale_class(const WebLine& line) {
  // The leading space lets callers append this straight to a class list; a line that is not stale
  // adds nothing.
  return line.stale ? " stale" : "";
}

// Everything is inserted as given, so text_html must already be escaped, and extra_attributes must
// be empty or begin with a space, since it follows the closing quote of the id.
void add_field(std::string& html, const std::string& id, const std::string& classes,
               const std::string& extra_attributes, const std::string& text_html) {
  html += "<span class=\"field " + classes + "\" id=\"" + id + "\"" + extra_attributes + ">" +
          text_html + "</span>\n";
}

void add_grid(std::string& html, const BoardTracker& board) {
  const MonitorSettings& settings = board.settings();
  html += "<div class=\"screen\" id=\"screen\" aria-hidden=\"true\">\n";
  for (int n = 1; n <= grid_lines(settings); ++n) {
    // Display lines count from 1, the layout array from 0.
    const LineLayout& layout = settings.layout[n - 1];
    const WebLine& line = board.line(n);
    const std::string id = "l" + std::to_string(n);
    add_field(html, id + "-node", colour_classes(layout.NODECOLOR), "", node_number(n));
    add_field(html, id + "-name", colour_classes(layout.NAMECOLOR) + stale_class(line), "",
              html_of_cp437(line.fitted_name));
    add_field(html, id + "-activity", colour_classes(layout.ACTICOLOR) + stale_class(line), "",
              html_of_cp437(line.fitted_activity));
  }
  // Last, so that it lies on top: the monitor draws the clock at every refresh, over
  // whatever field shares its cells.
  add_field(html, "clock", colour_classes(settings.TIMECOLOR),
            " data-time=\"" + iso8601_local_time(board.read_time()) + "\"",
            time_of_day(board.read_time()));
  html += "</div>\n";
}

void add_table(std::string& html, const BoardTracker& board) {
  html +=
      "<table id=\"nodes\">\n<caption>Who is on line</caption>\n"
      "<thead><tr><th scope=\"col\">Node</th><th scope=\"col\">Name</th>"
      "<th scope=\"col\">Activity</th><th scope=\"col\">Unchanged since</th></tr></thead>\n"
      "<tbody>\n";
  // Goes through all the board's lines, not just those grid_lines lets into the grid, and takes
  // the texts before they are fitted to the layout's lengths.
  for (const WebLine& line : board.lines()) {
    html += "<tr id=\"node-" + std::to_string(line.node) + "\" class=\"line" + stale_class(line) +
            "\"><td>" + std::to_string(line.node) + "</td><td>" + html_of_cp437(line.name) +
            "</td><td>" + html_of_cp437(line.activity) + "</td><td>" + since_text(line) +
            "</td></tr>\n";
  }
  html += "</tbody>\n</table>\n";
}

/// The record's part of the page, filled by the script from /history/ when tavweb
/// keeps a record (hidden otherwise): a day's timeline, one row per node and a bar per
/// call, the way to earlier days, the last callers and the day's totals.
void add_history(std::string& html) {
  html +=
      "<section id=\"history\" hidden aria-labelledby=\"history-title\">\n"
      "<h2 id=\"history-title\">Calls of <span id=\"day-name\"></span></h2>\n"
      "<nav class=\"days\"><button type=\"button\" id=\"day-before\">&#9664; Day "
      "before</button> <input type=\"date\" id=\"day-pick\" aria-label=\"Day\"> "
      "<button type=\"button\" id=\"day-after\">Day after &#9654;</button> "
      "<button type=\"button\" id=\"day-today\">Today</button></nav>\n"
      "<div class=\"timeline\" id=\"timeline\"></div>\n"
      "<p id=\"call-detail\" class=\"call-detail\" aria-live=\"polite\"></p>\n"
      "<table id=\"day-totals\">\n<caption>The day's totals</caption>\n"
      "<thead><tr><th scope=\"col\">Activity or name</th><th scope=\"col\">Calls</th>"
      "<th scope=\"col\">Time</th></tr></thead>\n<tbody></tbody>\n</table>\n"
      "<table id=\"last-callers\">\n<caption>Last callers</caption>\n"
      "<thead><tr><th scope=\"col\">Node</th><th scope=\"col\">Name</th>"
      "<th scope=\"col\">From</th><th scope=\"col\">To</th><th scope=\"col\">Duration</th>"
      "<th scope=\"col\">Did most</th></tr></thead>\n<tbody></tbody>\n</table>\n"
      "</section>\n";
}

/// The rule that puts element `id` at `column`, `row` (from 1).
std::string place(const std::string& id, int column, int row) {
  // Layout positions count from 1 and CSS offsets from 0: column 8, row 6 becomes 7 * 1ch and 5 *
  // var(--row). A position of 0 or less is put in the first cell instead of off the screen.
  return "#" + id + "{left:calc(" + std::to_string(std::max(column, 1) - 1) + " * 1ch);top:calc(" +
         std::to_string(std::max(row, 1) - 1) + " * var(--row))}\n";
}

/// The last cell a field at `column` takes when it is `length` long (a text left whole
/// counts one cell: its width changes with the text).
int field_end(int column, int length) {
  // Column 70 with length 20 ends at 89; column 90 with length -1 counts one cell and ends at 90.
  return column + field_width(length, 1) - 1;
}

}  // namespace

int grid_lines(const MonitorSettings& settings) {
  // When either setting is below 1, the loops over the display lines do not run and only the clock
  // is placed.
  return std::min<int>(settings.VISIBLE, settings.LINES);
}

GridSize grid_size(const MonitorSettings& settings) {
  GridSize size;
  // Only ever enlarges the size, so GridSize's 80 by 25 stays the minimum.
  auto cover = [&size](int column, int row) {
    size.columns = std::max(size.columns, column);
    size.rows = std::max(size.rows, row);
  };
  // The clock counts as eight cells: at column 78 it ends at 85 and widens the grid to that.
  cover(field_end(settings.TIMEX, 8), settings.TIMEY);
  for (int n = 1; n <= grid_lines(settings); ++n) {
    const LineLayout& layout = settings.layout[n - 1];
    cover(field_end(layout.NODEX, 2), layout.NODEY);
    cover(field_end(layout.NAMEX, layout.NAMELENGTH), layout.NAMEY);
    cover(field_end(layout.ACTIX, layout.ACTILENGTH), layout.ACTIY);
  }
  return size;
}

std::string layout_css(const MonitorSettings& settings) {
  const GridSize size = grid_size(settings);
  // --rows is the number of rows. The --row that place() multiplies by is a separate property,
  // which this sheet does not set.
  std::string css = ":root{--columns:" + std::to_string(size.columns) +
                    ";--rows:" + std::to_string(size.rows) + "}\n";
  css += place("clock", settings.TIMEX, settings.TIMEY);
  for (int n = 1; n <= grid_lines(settings); ++n) {
    const LineLayout& layout = settings.layout[n - 1];
    const std::string id = "l" + std::to_string(n);
    css += place(id + "-node", layout.NODEX, layout.NODEY);
    css += place(id + "-name", layout.NAMEX, layout.NAMEY);
    css += place(id + "-activity", layout.ACTIX, layout.ACTIY);
  }
  return css;
}

// `room` is only a hint for the bytes to reserve up front; with 0 or too small a value the string
// grows as needed.
std::string page_html(const BoardTracker& board, std::size_t room) {
  std::string html;
  html.reserve(room);
  // layout.css is linked after page.css, so where two rules weigh the same the layout's wins.
  html +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Who is on line</title>\n"
      "<link rel=\"stylesheet\" href=\"page.css\">\n"
      "<link rel=\"stylesheet\" href=\"layout.css\">\n"
      "<script src=\"page.js\" defer></script>\n</head>\n<body>\n<main>\n";
  add_grid(html, board);
  html += "<p id=\"status\" role=\"status\"></p>\n";
  add_table(html, board);
  add_history(html);
  html += "</main>\n</body>\n</html>\n";
  return html;
}

}  // namespace tav::web
