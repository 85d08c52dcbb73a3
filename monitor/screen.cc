/*
 * Draws the clock, node numbers, names and activities of one refresh, and flashes the fields whose
 * text changed. refresh_screen goes through the display lines first: a field not drawn yet is
 * shown at once, a changed one is only marked in drawn_. When the lines are done, flash_text shows
 * the marked fields together and clears the marks. The scroll offset is stored last, because each
 * line compares it with that of the refresh before.
 */
#include "monitor/screen.h"

#include <algorithm>

#include "core/clock_text.h"

namespace tav {
namespace {

constexpr std::uint8_t kFlashColours[] = {1, 9, 3, 11};
// sizeof counts the colours only because each takes one byte: 4 * 75 = 300 ms. Adding a colour
// stops the build until kFlashMs follows.
static_assert(sizeof kFlashColours * Screen::kFlashStepMs == Screen::kFlashMs);

void draw_clock(MonitorServices& services, const MonitorSettings& settings) {
  const ClockText clock = clock_text(services.clock.local_time());
  services.host.host_goto(settings.TIMEX, settings.TIMEY);
  services.host.host_colour(settings.TIMECOLOR);
  services.host.host_print("%s", clock.c_str());
}

/// Shows `text` at `column`, `row` in `colour`.
void show_at(Host& host, int column, int row, std::uint8_t colour, const char* text) {
  host.host_colour(colour);
  host.host_goto(column, row);
  host.host_print("%s", text);
}

}  // namespace

void Screen::forget_field_texts() {
  for (DrawnField& field : drawn_) {
    field.drawn = false;
  }
}

// No offset from 0 up equals -1, so the next refresh_line prints the node numbers too.
void Screen::forget_screen() {
  forget_field_texts();
  last_drawn_offset_ = -1;
}

void Screen::draw_if_changed(DrawnField& last, const FieldText& text, int column, int row,
                             std::uint8_t colour) {
  if (!last.drawn) {
    show_at(services_.host, column, row, colour, text.c_str());
  } else if (last.text != text) {
    // Nothing is drawn yet; the new text and place are stored below, and flash_text draws from
    // there.
    last.changed = true;
  } else {
    return;
  }
  last.drawn = true;
  last.text = text;
  last.column = column;
  last.row = row;
  last.colour = colour;
}

void Screen::show_changed_fields(int colour) {
  for (const DrawnField& field : drawn_) {
    if (field.changed) {
      show_at(services_.host, field.column, field.row,
              colour == kOwnColour ? field.colour : std::uint8_t(colour), field.text.c_str());
    }
  }
}

bool Screen::flash_text() {
  if (std::none_of(drawn_.begin(), drawn_.end(),
                   [](const DrawnField& field) { return field.changed; })) {
    return false;
  }
  for (std::uint8_t colour : kFlashColours) {
    show_changed_fields(colour);
    services_.host.host_pause(Screen::kFlashStepMs);
  }
  show_changed_fields(kOwnColour);
  for (DrawnField& field : drawn_) {
    field.changed = false;
  }
  return true;
}

void Screen::refresh_line(NodeStatus& status, int line, std::int32_t scroll_offset) {
  Host& host = services_.host;
  const LineLayout& layout = settings_.layout[line - 1];
  const int node = line + scroll_offset;
  if (last_drawn_offset_ != scroll_offset) {
    host.host_goto(layout.NODEX, layout.NODEY);
    host.host_colour(layout.NODECOLOR);
    host.host_print("%2d", node);
  }
  const LineView view =
      view_line(settings_, services_.files, status, line, node, services_.tail_room);
  // After a scroll the line stands for another node, so the old text no longer holds and the
  // fallback is drawn instead.
  if (view.unread && last_drawn_offset_ == scroll_offset) {
    return;  // the node's files cannot be read just now: what it showed still holds
  }
  draw_if_changed(drawn_[2 * (line - 1)], view.fitted_name, layout.NAMEX, layout.NAMEY,
                  layout.NAMECOLOR);
  draw_if_changed(drawn_[2 * (line - 1) + 1], view.fitted_activity, layout.ACTIX, layout.ACTIY,
                  layout.ACTICOLOR);
}

bool Screen::refresh_screen(std::int32_t scroll_offset) {
  draw_clock(services_, settings_);
  {
    NodeStatus status(services_.files, services_.host.values().system_dir.view());
    for (int line = 1; line <= settings_.VISIBLE; ++line) {
      refresh_line(status, line, scroll_offset);
    }
  }  // the board's files are closed before the flash holds the loop
  const bool flashed = flash_text();
  last_drawn_offset_ = scroll_offset;
  return flashed;
}

}  // namespace tav
