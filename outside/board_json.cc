/*
 * Joins the board's JSON text from separately dumped pieces: the opening object, whose closing
 * brace gives way to a comma, then each node's own dump inside the array.
 */
#include "outside/board_json.h"

#include "outside/outside_text.h"

namespace tav {

nlohmann::ordered_json node_json(int node, std::string_view name, std::string_view activity) {
  return {{"node", node}, {"name", utf8_of_cp437(name)}, {"activity", utf8_of_cp437(activity)}};
}

std::string board_json_text(std::time_t time, const nlohmann::ordered_json& head, std::size_t count,
                            const std::function<nlohmann::ordered_json(std::size_t)>& node_at,
                            std::size_t room) {
  nlohmann::ordered_json opening = {{"time", iso8601_local_time(time)}};
  opening.update(head);
  std::string text;
  text.reserve(room);
  text += opening.dump();
  text.back() = ',';  // the opening's "}": the nodes follow
  text += "\"nodes\":[";
  for (std::size_t i = 0; i < count; ++i) {
    // Commas go before every node but the first, so a `count` of 0 leaves a valid empty array.
    if (i != 0) {
      text += ',';
    }
    text += node_at(i).dump();
  }
  text += "]}";
  return text;
}

}  // namespace tav
