#include "web/board_listeners.h"

namespace tav::web {

history::ShownLine shown_line(const WebLine& line) {
  return {line.node, line.name, line.activity, line.unread};
}

void BoardListeners::refreshed(const BoardTracker& board, const std::vector<int>& changed,
                               const history::RefreshMoment& moment) {
  if (listeners_.empty()) {
    return;
  }
  std::vector<history::ShownLine> lines;
  lines.reserve(changed.size());
  for (int node : changed) {
    lines.push_back(shown_line(board.line(node)));
  }
  const std::vector<history::CallEvent> events = calls_.refresh(lines, moment);
  for (BoardListener* listener : listeners_) {
    listener->refreshed(events, moment);
  }
}

}  // namespace tav::web
