// The JSON the web serves: the snapshot of `tavlix --once --json` with, per node,
// when its line last changed and whether it counts as stale.
#pragma once

#include <nlohmann/json.hpp>

#include "history/call_events.h"
#include "web/board_tracker.h"

namespace tav::web {

/// {"node", "name", "activity", "since", "stale"}: one node's line.
nlohmann::ordered_json line_json(const WebLine& line);

/// {"time", "stale_minutes", "nodes": [line_json...]}: the board at its last refresh.
std::string board_json(const BoardTracker& board, std::size_t room = 0);

/// {"call": "began" or "ended", "node", "name", "activity", "start", "start_known",
/// "duration"}: a call that began or ended, its texts as shown, in UTF-8; the start in
/// local ISO 8601 time, the duration in seconds.
nlohmann::ordered_json call_event_json(const history::CallEvent& call);

}  // namespace tav::web
