// The JSON the web serves: the snapshot of `tavlix --once --json` with, per node,
// when its line last changed and whether it counts as stale.
#pragma once

#include <nlohmann/json.hpp>

#include "web/board_tracker.h"

namespace tav::web {

/// {"node", "name", "activity", "since", "stale"}: one node's line.
nlohmann::ordered_json line_json(const WebLine& line);

/// {"time", "stale_minutes", "nodes": [line_json...]}: the board at its last refresh.
std::string board_json(const BoardTracker& board, std::size_t room = 0);

}  // namespace tav::web
