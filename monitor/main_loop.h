// The monitor's run: start-up, the polling loop that reads keys, gives idle time back
// and refreshes the screen every DELAY passes, and the key commands (Enter or Esc
// end, "2"/"8" and the cursor keys scroll). Declared here is the state the loop keeps
// between passes; what was drawn is the screen's own memory (monitor/screen.h).
#pragma once

#include <cstdint>

namespace tav {

struct MonitorState {
  std::int32_t scroll_offset = 0;  ///< nodes scrolled past: line i shows node i + this
  std::int32_t pass_counter = 0;   ///< loop passes since the last refresh
  bool quit_requested = false;     ///< set by Enter or Esc
};

}  // namespace tav
