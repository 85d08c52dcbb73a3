// The status screen: a clock, and per display line the node number, the name of the
// user on that node and the activity. A field is drawn only when its text differs
// from the one last drawn on that line; a change is flashed through four colours
// before it settles in the field's own colour.
#pragma once

#include "monitor/main_loop.h"
#include "monitor/monitor.h"
#include "monitor/settings.h"

namespace tav {

/// Draws the clock and every display line's changed fields; node numbers too when
/// the scroll offset changed since the last refresh. Applies the disguise of
/// HIDEUSER and, for the user named LOGNAME, the activity from the node's log file.
void refresh_screen(MonitorServices& services, const MonitorSettings& settings,
                    MonitorState& state);

}  // namespace tav
