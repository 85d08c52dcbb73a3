// The activity of a node taken from the tail of its log file: the last line that
// holds one of the configured keywords becomes that keyword's message.
//
// At most LOGSIZE bytes are read. Given room for the whole tail, it is read in one
// call and scanned from its end, so that only the lines after the last keyword line
// are looked at; without such room (DOS, whose one segment has none to spare) the
// tail is read forward in 512-byte blocks and every line is scanned. Both give the
// same activity.
#pragma once

#include "core/file_service.h"
#include "core/text.h"
#include "monitor/settings.h"

namespace tav {

/// What derive_log_activity wrote: an activity from the log (or LOGDEFAULT), or the
/// text of a log file that could not be opened or read from its tail, which names the
/// log's path.
enum class LogOutcome { activity, file_error };

/// The widest tail: LOGSIZE is read into 16 signed bits.
inline constexpr int kWidestLogTail = 32767;

/// Room in which a log's whole tail is read at once; none by default.
struct TailRoom {
  char* bytes = nullptr;
  int size = 0;
};

/// Writes the activity derived from node `node`'s log file into `out` (room for 79
/// characters): LOGDEFAULT, a keyword's message with "%l" expanded, or the open or
/// read failure text with the path. A tail of more than `room`'s size is read forward.
LogOutcome derive_log_activity(const MonitorSettings& settings, FileService& files, int node,
                               TextSink out, TailRoom room = {});

}  // namespace tav
