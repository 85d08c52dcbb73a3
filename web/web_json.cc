#include "web/web_json.h"

#include "outside/board_snapshot.h"

namespace tav::web {

nlohmann::ordered_json line_json(const WebLine& line) {
  nlohmann::ordered_json json = node_json(line.node, line.name, line.activity);
  json["since"] = iso8601_local_time(line.since);
  json["stale"] = line.stale;
  return json;
}

std::string board_json(const BoardTracker& board, std::size_t room) {
  // Written line by line: a tree of a board of 65,535 nodes would take tens of
  // megabytes for a moment at every refresh.
  nlohmann::ordered_json head = {{"time", iso8601_local_time(board.read_time())},
                                 {"stale_minutes", board.settings().STALE}};
  std::string text;
  text.reserve(room);
  text += head.dump();
  text.back() = ',';
  text += "\"nodes\":[";
  for (const WebLine& line : board.lines()) {
    text += line_json(line).dump();
    text += ',';
  }
  if (text.back() == ',') {
    text.back() = ']';
  } else {
    text += ']';
  }
  text += '}';
  return text;
}

nlohmann::ordered_json call_event_json(const history::CallEvent& call) {
  nlohmann::ordered_json json = {
      {"call", call.kind == history::CallEventKind::began ? "began" : "ended"}};
  json.update(node_json(call.node, call.name, call.activity));
  json["start"] = iso8601_local_time(call.start);
  json["start_known"] = call.start_known;
  json["duration"] = call.elapsed.count();
  return json;
}

}  // namespace tav::web
