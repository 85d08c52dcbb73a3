/*
 * Checks the grid's size, the placing rules and the page's markup by searching the generated text
 * for exact fragments. The page tests run a real BoardTracker on files held in memory, with
 * refresh times passed in, so staleness does not depend on the clock.
 */
#include "web/page.h"

#include <gtest/gtest.h>

#include "tests/support/memory_files.h"
#include "web/page_assets.h"

namespace tav::web {
namespace {

TEST(GridSize, TheLayoutWidensOrLengthensTheScreen) {
  struct Case {
    const char* what;
    int timex, namex, namelength, actiy;
    int columns, rows;
  };
  // Each case moves one field past an edge, or none, and expects the last cell covered: a name at
  // 70 with length 20 ends at 89, the clock at 78 ends at 85.
  for (const Case& c : {
           Case{"defaults", 1, 5, -1, 1, 80, 25},
           Case{"a fixed-length name past column 80", 1, 70, 20, 1, 89, 25},
           Case{"an unfitted name counts one cell", 1, 90, -1, 1, 90, 25},
           Case{"an activity below row 25", 1, 5, -1, 30, 80, 30},
           Case{"the clock's eight cells", 78, 5, -1, 1, 85, 25},
       }) {
    MonitorSettings settings;
    // With a single display line, only layout[0] and the clock can affect the size.
    settings.LINES = settings.VISIBLE = 1;
    settings.TIMEX = std::int16_t(c.timex);
    settings.layout[0].NAMEX = std::int16_t(c.namex);
    settings.layout[0].NAMELENGTH = std::int16_t(c.namelength);
    settings.layout[0].ACTIY = std::int16_t(c.actiy);
    const GridSize size = grid_size(settings);
    EXPECT_EQ(size.columns, c.columns) << c.what;
    EXPECT_EQ(size.rows, c.rows) << c.what;
  }
}

TEST(LayoutCss, PlacesEachFieldAtItsCell) {
  MonitorSettings settings;
  settings.LINES = settings.VISIBLE = 2;
  settings.layout[1].NAMEX = 8;
  settings.layout[1].NAMEY = 6;
  const std::string css = layout_css(settings);
  EXPECT_NE(css.find(":root{--columns:80;--rows:25}"), std::string::npos);
  EXPECT_NE(css.find("#l2-name{left:calc(7 * 1ch);top:calc(5 * var(--row))}"), std::string::npos)
      << css;
  // Two lines are shown, so a third must get no rule.
  EXPECT_EQ(css.find("#l3-"), std::string::npos);
}

// Line 1 fitted to its lengths, line 2 stale; the grid shows the fitted texts in the
// line's colours, the table the texts before the lengths.
TEST(PageHtml, GridAndTableOfTheBoard) {
  MemoryFileService files;
  // Ten characters and 54 zero bytes make 64, a name for node 1 only; node 2 is expected to read
  // "No User OnLine".
  files.files["/b/ONLINE.PRO"] = std::string("Anna & Bob") + std::string(54, '\0');
  files.files["/b/USERDOES.1"] = "Reading <mail>\r\n";
  MonitorSettings settings;
  settings.LINES = settings.VISIBLE = 2;
  settings.STALE = 1;
  settings.LOGDEFAULT.assign("zur Zeit keine Info");
  settings.layout[0].NAMELENGTH = 4;
  settings.layout[0].NAMECOLOR = 0x9E;  // yellow on blue, blinking
  BoardTracker board(settings, files, "/b/");
  board.refresh(1000);
  // Node 1's activity changes before the second refresh, so its line is fresh at 1060, while node
  // 2 has stood unchanged for 60 seconds and, with STALE at 1, turns stale.
  files.files["/b/USERDOES.1"] = "Reading <news>\r\n";
  board.refresh(1060);

  const std::string html = page_html(board);
  // The length of 4 cuts "Anna & Bob" to "Anna" here; the table row checked below keeps the whole
  // name.
  EXPECT_NE(html.find("<span class=\"field c14 b1 blink\" id=\"l1-name\">"
                      "Anna</span>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("id=\"l1-activity\">Reading &lt;news&gt;</span>"), std::string::npos);
  EXPECT_NE(html.find("class=\"field c15 b0 stale\" id=\"l2-name\""), std::string::npos);
  EXPECT_NE(html.find("<tr id=\"node-1\" class=\"line\"><td>1</td><td>Anna &amp; Bob</td>"
                      "<td>Reading &lt;news&gt;</td>"),
            std::string::npos);
  EXPECT_NE(html.find("<tr id=\"node-2\" class=\"line stale\"><td>2</td><td>No User OnLine"),
            std::string::npos);
  // Only the prefix is matched, because the time after it is local and varies with the machine's
  // time zone.
  EXPECT_NE(html.find("stale since "), std::string::npos);
  // The page's own tag begins "<script src=", so this finds only a script tag without attributes.
  EXPECT_EQ(html.find("<script>"), std::string::npos);  // the script comes from /page.js
  EXPECT_EQ(html.find("style="), std::string::npos);    // and every style from a sheet
}

// Behind a proxy the page sits under a path of the proxy's (/board/): everything it
// loads is named relative to where it is.
TEST(PageHtml, EveryUrlIsRelativeSoThePageWorksUnderASubPath) {
  MemoryFileService files;
  MonitorSettings settings;
  BoardTracker board(settings, files, "/b/");
  board.refresh(1000);
  const std::string html = page_html(board);
  for (const char* link : {"href=\"page.css\"", "href=\"layout.css\"", "src=\"page.js\""}) {
    EXPECT_NE(html.find(link), std::string::npos) << link;
  }
  for (const std::string_view text : {std::string_view(html), kPageScript, kPageStyle}) {
    // Root-relative paths as they would appear in an attribute, in a script's quoted argument and
    // in a style sheet's url().
    for (const char* absolute : {"=\"/", "('/", "(\"/", "url(/"}) {
      EXPECT_EQ(text.find(absolute), std::string_view::npos) << absolute;
    }
  }
  EXPECT_NE(kPageScript.find("new EventSource('events')"), std::string_view::npos);
  EXPECT_NE(kPageStyle.find("url(\"cp437.ttf\")"), std::string_view::npos);
}

}  // namespace
}  // namespace tav::web
