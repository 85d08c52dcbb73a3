// The JSON the web serves: the snapshot of `tavlix --once --json` with, per node,
// when its line last changed and whether it counts as stale.
#pragma once

#include <nlohmann/json.hpp>

#include "history/call_events.h"
#include "web/board_tracker.h"

namespace tav::web {

/// {"node", "name", "activity", "since", "stale"}: one node's line. A line the page's
/// grid shows (`on_grid`) has "screen_name" and "screen_activity" after them: its texts
/// as the monitor's screen draws them, fitted to the display line's lengths.
nlohmann::ordered_json line_json(const WebLine& line, bool on_grid);

/// Node `node`'s line_json, on the grid when the page's grid shows it.
nlohmann::ordered_json line_json(const BoardTracker& board, int node);

/// {"time", "stale_minutes", "nodes": [line_json...]}: the board at its last refresh,
/// written as outside/board_json.h writes every board.
std::string board_json(const BoardTracker& board, std::size_t room = 0);

/// {"call": "began" or "ended", "node", "name", "activity", "start", "start_known",
/// "duration"}: a call that began or ended, its texts as shown, in UTF-8; the start in
/// local ISO 8601 time, the duration in seconds.
nlohmann::ordered_json call_event_json(const history::CallEvent& call);

}  // namespace tav::web
