// The board as JSON, the one writer of its form for every output that gives it:
// `tavlix --once --json`, tavweb's /nodes.json and the board event of its stream. The
// board is one object, {"time": ..., "nodes": [...]}, each node an object that starts
// {"node", "name", "activity"}; an output adds its own fields after these. It is written
// node by node, so that a board of 65,535 nodes never stands as one tree in memory.
#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tav {

/// {"node": n, "name": "...", "activity": "..."}: the texts, code page 437, in UTF-8.
nlohmann::ordered_json node_json(int node, std::string_view name, std::string_view activity);

/// {"time": "<ISO 8601 of `time`>", the fields of `head`, "nodes": [...]} with the
/// `count` nodes `node_at(0)` to `node_at(count - 1)` give, as compact text; `room`
/// bytes are kept for it at once (a board's text of megabytes grown by doubling would
/// take twice its size for a moment).
std::string board_json_text(std::time_t time, const nlohmann::ordered_json& head, std::size_t count,
                            const std::function<nlohmann::ordered_json(std::size_t)>& node_at,
                            std::size_t room = 0);

}  // namespace tav
