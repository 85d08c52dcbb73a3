// The forms of a notice that do not depend on where it goes: its line of plain text
// in UTF-8 (before any service's escaping), its JSON object, and the environment a
// command target gets. A caller's text never ends a line or a field here: code page
// 437's control bytes become their glyphs (a line break is shown as U+25D9).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "web/notify/notice.h"

namespace tav::notify {

/// "Node 3: Anna logged on (Reading mail)", "Node 3: Anna logged off after 12 min 5 s",
/// "Node 3: Anna: Paging the sysop": UTF-8, one line.
std::string notice_line(const Notice& notice);

/// "12 min 5 s", "1 h 2 min", "40 s" for a duration in seconds.
std::string duration_text(long seconds);

/// {"event": "on", "node": 3, "name": "...", "activity": "...", "time": "<ISO 8601>"}
/// and "duration" (seconds) where it is known: the texts in UTF-8.
nlohmann::ordered_json notice_json(const Notice& notice);

/// The environment variables of a command run for `notice`: TAV_EVENT, TAV_NODE,
/// TAV_NAME, TAV_ACTIVITY, TAV_TIME and TAV_DURATION (empty when not known).
std::vector<std::pair<std::string, std::string>> notice_environment(const Notice& notice);

}  // namespace tav::notify
