// The monitor's entry, as the host calls it, and its run: start-up, the polling loop
// that reads keys, gives idle time back and refreshes the screen every DELAY passes
// (and, where the platform watches the board, soon after a change), and the key
// commands (Enter or Esc end, "2"/"8" and the cursor keys scroll). Declared here is
// the state the loop keeps between passes; what was drawn is the screen's own memory
// (monitor/screen.h).
#pragma once

#include <cstdint>

#include "monitor/monitor_services.h"
#include "monitor/watched_refresh.h"

namespace tav {

struct MonitorState {
  std::int32_t scroll_offset = 0;  ///< nodes scrolled past: line i shows node i + this
  std::int32_t pass_counter = 0;   ///< loop passes since the last refresh
  bool quit_requested = false;     ///< set by Enter or Esc
};

/// Runs the monitor until Enter or Esc: start-up, the polling loop, leaving. The
/// arguments are not used. Returns 0 to the host.
int monitor_main(MonitorServices& services, int argument_count, char** arguments);

/// The same run, refreshed also as `pacing` says when the board changes (a platform
/// with a change watch; not on DOS).
int monitor_main(MonitorServices& services, ChangeRefresh& pacing);

}  // namespace tav
