#include "web/web_json.h"

#include "platform/posix/board_snapshot.h"

namespace tav::web {

nlohmann::ordered_json line_json(const WebLine& line) {
  nlohmann::ordered_json json = posix::node_json(line.node, line.name, line.activity);
  json["since"] = posix::iso8601_local_time(line.since);
  json["stale"] = line.stale;
  return json;
}

nlohmann::ordered_json board_json(const BoardWatch& board) {
  nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
  for (const WebLine& line : board.lines()) {
    nodes.push_back(line_json(line));
  }
  return {{"time", posix::iso8601_local_time(board.read_time())},
          {"stale_minutes", board.settings().STALE},
          {"nodes", nodes}};
}

}  // namespace tav::web
