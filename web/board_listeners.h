// The hook on tavweb's refreshes: whatever keeps or tells the board's calls (the
// record, the notifications, the event stream) is a BoardListener and hears, after
// every refresh, the call events found in the lines that changed
// (history/call_events.h), all from the one read of the board the page uses.
#pragma once

#include <cstddef>
#include <vector>

#include "history/call_events.h"
#include "web/board_tracker.h"

namespace tav::web {

class BoardListener {
 public:
  virtual ~BoardListener() = default;
  /// After each refresh (the first too) at `moment`, with the call events it found;
  /// often none, so that a listener can also keep time. The events of a refresh in
  /// which many lines changed (a big board's first) come in several calls with the
  /// same moment, at most kCallEventsAtOnce lines' worth each.
  virtual void refreshed(const std::vector<history::CallEvent>& events,
                         const history::RefreshMoment& moment) = 0;
};

/// The most changed lines whose events a listener hears in one call.
inline constexpr std::size_t kCallEventsAtOnce = 1024;

/// Tells each listener, in the order given, the call events of every refresh.
class BoardListeners {
 public:
  /// The listeners, which must outlive this.
  explicit BoardListeners(std::vector<BoardListener*> listeners = {})
      : listeners_(std::move(listeners)) {}

  /// Adds `listener`, which must outlive this, after the others.
  void add(BoardListener& listener) { listeners_.push_back(&listener); }

  /// After a refresh of `board` at `moment` in which the lines of `changed` changed.
  void refreshed(const BoardTracker& board, const std::vector<int>& changed,
                 const history::RefreshMoment& moment);

 private:
  std::vector<BoardListener*> listeners_;
  history::CallEvents calls_;
};

/// What `line` shows, for the call events, with what it showed before where
/// `replaced` (null: nothing) says.
history::ShownLine shown_line(const WebLine& line, const ReplacedTexts* replaced);

}  // namespace tav::web
