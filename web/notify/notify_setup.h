// The notifications as tavweb starts them: the targets file read and judged, each
// target named (as it may be shown) before the board is served.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "web/notify/notify_log.h"
#include "web/notify/target.h"

namespace tav::notify {

/// The targets of the targets file at `path`; nothing, after a line for each of its
/// faults through `log`, when it has any.
std::optional<std::vector<Target>> load_targets(const std::string& path, NotifyLog& log);

/// Logs one line for each of `targets`: its kind, what may be shown of its address,
/// the notices it wants.
void name_targets(const std::vector<Target>& targets, NotifyLog& log);

/// How long a webhook message is tried before it is given up: the seconds of the
/// environment variable TAVWEB_NOTIFY_RETRY (1-86400), else 2 minutes.
std::chrono::milliseconds retry_time();

}  // namespace tav::notify
