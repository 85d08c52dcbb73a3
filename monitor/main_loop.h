// The monitor's run: start-up, the polling loop that reads keys, gives idle time back
// and refreshes the screen every DELAY passes, and the key commands (Enter or Esc
// end, "2"/"8" and the cursor keys scroll). Declared here is the state the loop keeps
// between passes, which the screen reads and updates.
#pragma once

#include <array>
#include <cstdint>

#include "core/text.h"
#include "monitor/settings.h"

namespace tav {

/// The text a field of one display line showed when it was last drawn; a field never
/// drawn since the start or the last scroll is drawn plainly next time.
struct DrawnField {
  bool drawn = false;
  Text<kMaxFieldLength + 1> text;
};

struct MonitorState {
  std::int16_t scroll_offset = 0;       ///< nodes scrolled past: line i shows node i + this
  std::int16_t last_drawn_offset = -1;  ///< scroll_offset at the end of the last refresh
  std::int32_t pass_counter = 0;        ///< loop passes since the last refresh
  bool quit_requested = false;          ///< set by Enter or Esc
  std::array<DrawnField, kMaxDisplayLines> name_drawn;      ///< name_drawn[line - 1]
  std::array<DrawnField, kMaxDisplayLines> activity_drawn;  ///< activity_drawn[line - 1]
};

/// Marks every display line's name and activity as never drawn, so that the next
/// refresh draws them all plainly.
void reset_signatures(MonitorState& state);

}  // namespace tav
