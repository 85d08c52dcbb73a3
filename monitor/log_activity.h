// The activity of a node taken from the tail of its log file: the last line that
// holds one of the configured keywords becomes that keyword's message.
#pragma once

#include "core/file_service.h"
#include "core/text.h"
#include "monitor/settings.h"

namespace tav {

/// What derive_log_activity wrote: an activity from the log (or LOGDEFAULT), or the
/// text of a log file that could not be opened or read from its tail, which names the
/// log's path.
enum class LogOutcome { activity, file_error };

/// Writes the activity derived from node `node`'s log file into `out` (room for 79
/// characters): LOGDEFAULT, a keyword's message with "%l" expanded, or the open or
/// seek failure text with the path.
LogOutcome derive_log_activity(const MonitorSettings& settings, FileService& files, int node,
                               TextSink out);

}  // namespace tav
