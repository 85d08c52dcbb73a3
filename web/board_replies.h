// What tavweb serves: the page, its script, style sheets and font, the board as JSON
// and its event stream, all from one read of the board per refresh. Each body is made
// once and shared by every viewer: the files' at the start, the page and the JSON at
// the first request after each refresh, the JSON also as the data of a stream's first
// event (web/shared_bodies.h).
//
//   /             the page (web/page.h)
//   /page.js /page.css /layout.css /cp437.ttf   what the page loads
//   /nodes.json   the board (web/web_json.h)
//   /events       a "board" event with the whole board, then a "node" event per line
//                 that changed, or the whole board again when more changed at once
//                 than a stream may queue
//                 and a "call" event per call that began or ended
//   anything else what the source of more replies (the record's) answers
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "history/call_events.h"
#include "web/board_tracker.h"
#include "web/http_server.h"

namespace tav::web {

class BoardReplies : public ReplySource {
 public:
  /// The board in `system_dir` read through `files`; `font` is the TrueType font with
  /// the CP437 glyphs the page uses (empty: the page falls back to the viewer's fonts).
  /// Whenever more than `most_node_events` lines change at once, one "board" event is
  /// sent in place of their "node" events. `more` (null: none) answers the paths this
  /// does not know.
  BoardReplies(const MonitorSettings& settings, FileService& files, std::string system_dir,
               std::string font, std::size_t most_node_events, ReplySource* more = nullptr);

  /// Reads the whole board at `now`: one "node" event for each line that changed since
  /// the last refresh (none at the first, which only fills the board).
  std::vector<SharedBody> refresh(std::time_t now);
  /// Takes the lines `read` at `now` (see BoardTracker::take): an event for each line
  /// that changed.
  std::vector<SharedBody> take(const std::vector<WebLine>& read, std::time_t now);
  /// Turns lines stale or fresh as `now` says: an event for each line that changed.
  std::vector<SharedBody> age(std::time_t now);
  /// Shows `nodes` as stale while their read hangs: an event for each line whose mark
  /// changed.
  std::vector<SharedBody> mark_unread(const std::vector<int>& nodes);

  /// `live` says, when asked, whether the board as read is the board as it is now
  /// (the change watch would have told of any change): its bodies then give the time
  /// of the request, not that of the last read.
  void set_live(std::function<bool()> live) { live_ = std::move(live); }

  /// The board's lines, and its reads for another thread.
  const BoardTracker& board() const { return board_; }
  /// The nodes whose texts or staleness the last refresh, take, age or mark changed
  /// (every node at the first refresh).
  const std::vector<int>& changed() const { return changed_; }

  /// A "call" event for each call of `calls` that began or ended, all in one body
  /// (nullptr: none): a refresh in which a thousand callers come or go is one entry of
  /// a stream's queue, as a board event is, and leaves a stream that reads its stream.
  SharedBody call_events(const std::vector<history::CallEvent>& calls) const;

  std::optional<Reply> reply(std::string_view path) override;

 private:
  /// A body of the board, made at its first request after a refresh.
  struct BoardBody {
    SharedBody body;
    /// Makes the body in a string with room for the bytes given.
    std::string (*make)(const BoardTracker&, std::size_t);
    /// The size of the last body made.
    std::size_t last_size = 0;
  };
  /// `kind`'s body, made now when there is none since the refresh.
  SharedBody current(BoardBody& kind);
  /// Takes the board as read now when it is live and the second has turned.
  void keep_time();
  /// Notes `changed`, the nodes a refresh changed, and makes their events (one of the
  /// whole board for more than `most_node_events_`); `events`: not at the first
  /// refresh, which only fills the board.
  std::vector<SharedBody> publish(std::vector<int> changed, bool events = true);

  std::size_t most_node_events_;
  BoardTracker board_;
  std::vector<int> changed_;
  BoardBody page_;
  BoardBody json_;
  SharedBody script_;
  SharedBody style_;
  SharedBody layout_css_;
  SharedBody font_;
  /// A "board" event's pieces around the board's JSON, whose one line, with its line
  /// end, is the event's data (web/event_stream.h).
  SharedBody board_event_head_;
  SharedBody event_end_;
  std::function<bool()> live_;
  ReplySource* more_;
};

}  // namespace tav::web
