// The status screen: a clock, and per display line the node number, the name of the
// user on that node and the activity, as the line's view gives them. The screen only
// draws: it remembers what it drew on each line, draws a field again only when its
// text differs from that, and flashes such a change through four colours before the
// field settles in its own colour. All the fields that changed in one refresh flash
// together, so a refresh holds the loop for one flash (300 ms) however busy the board
// is, and a new caller's name never stands beside the old caller's activity.
#pragma once

#include <array>
#include <cstdint>

#include "monitor/line_view.h"
#include "monitor/monitor_services.h"
#include "monitor/settings.h"

namespace tav {

class Screen {
 public:
  /// A screen on `services`' host showing the board in `services`' files as
  /// `settings` lays it out; both must outlive it. Nothing is drawn yet.
  Screen(MonitorServices& services, const MonitorSettings& settings)
      : services_(services), settings_(settings) {}

  /// Draws the clock and every display line's changed fields, display line i showing
  /// node i + `scroll_offset`; node numbers too when the offset differs from the one
  /// of the last refresh. A field never drawn since the start or the last
  /// forget_field_texts is drawn plainly.
  /// True when a changed field flashed.
  bool refresh_screen(std::int32_t scroll_offset);

  /// Forgets what every display line's name and activity showed, so that the next
  /// refresh draws them all plainly.
  void forget_field_texts();

  /// Forgets all it drew, node numbers too, so that the next refresh draws every field
  /// plainly, as on a screen that may show anything by now.
  void forget_screen();

  /// One step of a flash, in each of its four colours.
  static constexpr std::uint32_t kFlashStepMs = 75;
  /// The whole flash, which a refresh that changed a field waits out.
  static constexpr std::uint32_t kFlashMs = 4 * kFlashStepMs;

 private:
  friend struct ScreenProbe;  // tests/support/screen_probe.h: what a test may read of the memory

  /// The text a field showed when it was last drawn, and where.
  struct DrawnField {
    bool drawn = false;
    bool changed = false;  ///< differs from what it showed before this refresh: to flash
    FieldText text;
    int column = 0;
    int row = 0;
    std::uint8_t colour = 0;
  };

  void refresh_line(NodeStatus& status, int line, std::int32_t scroll_offset);
  /// Draws `text` plainly when the field was never drawn, marks it for the flash when
  /// it differs from the text last drawn, and leaves the screen alone otherwise.
  void draw_if_changed(DrawnField& last, const FieldText& text, int column, int row,
                       std::uint8_t colour);
  /// Shows the fields changed in this refresh in blue, light blue, cyan and light cyan
  /// together, 75 ms each, then each in its own colour; false when none changed.
  bool flash_text();
  /// Shows every field marked changed in `colour`, or in its own with kOwnColour.
  void show_changed_fields(int colour);
  static constexpr int kOwnColour = -1;

  MonitorServices& services_;
  const MonitorSettings& settings_;
  std::int32_t last_drawn_offset_ = -1;  ///< the scroll offset of the last refresh; -1 before
  /// Display line n's name at [2 (n - 1)], its activity at [2 (n - 1) + 1].
  std::array<DrawnField, 2 * kMaxDisplayLines> drawn_;
};

}  // namespace tav
