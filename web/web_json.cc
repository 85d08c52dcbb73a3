/*
 * Builds the JSON for one line, the whole board and a call event, each starting from the shared
 * helpers node_json() or board_json_text(). The board's text is made of the same line_json()
 * objects a single node gives, so the two agree.
 */
#include "web/web_json.h"

#include "outside/board_json.h"
#include "outside/outside_text.h"
#include "web/page.h"

namespace tav::web {

nlohmann::ordered_json line_json(const WebLine& line, bool on_grid) {
  nlohmann::ordered_json json = node_json(line.node, line.name, line.activity);
  json["since"] = iso8601_local_time(line.since);
  json["stale"] = line.stale;
  if (on_grid) {
    // The fitted texts are in CP437, and JSON strings must be UTF-8.
    json["screen_name"] = utf8_of_cp437(line.fitted_name);
    json["screen_activity"] = utf8_of_cp437(line.fitted_activity);
  }
  return json;
}

nlohmann::ordered_json line_json(const BoardTracker& board, int node) {
  return line_json(board.line(node), node <= grid_lines(board.settings()));
}

std::string board_json(const BoardTracker& board, std::size_t room) {
  // The callback's index counts from 0 and nodes from 1, so index 0 is node 1.
  return board_json_text(
      board.read_time(), {{"stale_minutes", board.settings().STALE}}, board.lines().size(),
      [&board](std::size_t i) { return line_json(board, int(i) + 1); }, room);
}

nlohmann::ordered_json call_event_json(const history::CallEvent& call) {
  nlohmann::ordered_json json = {
      {"call", call.kind == history::CallEventKind::began ? "began" : "ended"}};
  // An ordered_json keeps insertion order, so the node's fields follow "call".
  json.update(node_json(call.node, call.name, call.activity));
  json["start"] = iso8601_local_time(call.start);
  json["start_known"] = call.start_known;
  json["duration"] = call.elapsed.count();
  return json;
}

}  // namespace tav::web
