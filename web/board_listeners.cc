/*
 * Turns the lines a refresh changed into call events and hands them to the listeners in batches,
 * with one last call even when there are no events.
 */
#include "web/board_listeners.h"

#include <algorithm>

namespace tav::web {

history::ShownLine shown_line(const WebLine& line, const ReplacedTexts* replaced) {
  if (replaced == nullptr) {
    return {line.node, line.name, line.activity, line.unread, false, {}, {}};
  }
  return {line.node, line.name,      line.activity,     line.unread,
          true,      replaced->name, replaced->activity};
}

void BoardListeners::refreshed(const BoardTracker& board, const std::vector<int>& changed,
                               const history::RefreshMoment& moment) {
  std::vector<history::CallEvent> events;
  const auto tell = [&] {
    for (BoardListener* listener : listeners_) {
      listener->refreshed(events, moment);
    }
    events.clear();
  };
  const std::vector<ReplacedTexts>& replaced = board.replaced();  // by node
  for (std::size_t i = 0; i < changed.size(); ++i) {
    const int node = changed[i];
    // The search needs `replaced` sorted by node. It stops at the first node not below the key,
    // hence the equality test after it.
    const auto found =
        std::lower_bound(replaced.begin(), replaced.end(), node,
                         [](const ReplacedTexts& texts, int key) { return texts.node < key; });
    const ReplacedTexts* before =
        found != replaced.end() && found->node == node ? &*found : nullptr;
    calls_.line(shown_line(board.line(node), before), moment, events);
    // With 2500 changed lines this tells after 1024 and 2048 and leaves 452 to the last call; with
    // exactly 1024 only the last call is made.
    if ((i + 1) % kCallEventsAtOnce == 0 && i + 1 < changed.size()) {
      tell();
    }
  }
  tell();
}

}  // namespace tav::web
