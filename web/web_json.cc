#include "web/web_json.h"

#include "outside/board_snapshot.h"

namespace tav::web {

nlohmann::ordered_json line_json(const WebLine& line) {
  nlohmann::ordered_json json = node_json(line.node, line.name, line.activity);
  json["since"] = iso8601_local_time(line.since);
  json["stale"] = line.stale;
  return json;
}

nlohmann::ordered_json board_json(const BoardTracker& board) {
  nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
  for (const WebLine& line : board.lines()) {
    nodes.push_back(line_json(line));
  }
  return {{"time", iso8601_local_time(board.read_time())},
          {"stale_minutes", board.settings().STALE},
          {"nodes", nodes}};
}

}  // namespace tav::web
