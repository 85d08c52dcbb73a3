#include "web/board_listeners.h"

namespace tav::web {

history::ShownLine shown_line(const WebLine& line) {
  return {line.node, line.name, line.activity, line.unread};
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
  for (std::size_t i = 0; i < changed.size(); ++i) {
    calls_.line(shown_line(board.line(changed[i])), moment, events);
    if ((i + 1) % kCallEventsAtOnce == 0 && i + 1 < changed.size()) {
      tell();
    }
  }
  tell();
}

}  // namespace tav::web
