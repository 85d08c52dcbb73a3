// What tavweb serves: the page, its script, style sheets and font, the board as JSON
// and its event stream, all from one read of the board per refresh. Each body is made
// once and shared by every viewer: the files' at the start, the page, the JSON and a
// stream's first event at the first request after each refresh, while what slow
// viewers hold leaves room for them (web/shared_bodies.h).
//
//   /             the page (web/page.h)
//   /page.js /page.css /layout.css /cp437.ttf   what the page loads
//   /nodes.json   the board (web/web_json.h)
//   /events       a "board" event with the whole board, then a "node" event per line
//                 that changed and a "call" event per call that began or ended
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
  /// The bodies of the board may hold `held_bytes` before a request that needs a new
  /// one is told to come back later. `more` (null: none) answers the paths this does
  /// not know.
  BoardReplies(const MonitorSettings& settings, FileService& files, std::string system_dir,
               std::string font, std::size_t held_bytes, ReplySource* more = nullptr);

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

  /// Appends to `stream_events` a "call" event for each call of `calls` that began or
  /// ended.
  void add_call_events(const std::vector<history::CallEvent>& calls,
                       std::vector<SharedBody>& stream_events);

  std::optional<Reply> reply(std::string_view path) override;

  /// The bytes the bodies hold now.
  std::size_t held_bytes() const { return bodies_.held(); }

 private:
  /// A body of the board, made at its first request after a refresh.
  struct BoardBody {
    SharedBody body;
    std::string (*make)(const BoardTracker&);
  };
  /// `kind`'s body, made now when there is none since the refresh; null when there is
  /// no room for it.
  SharedBody current(BoardBody& kind);
  /// Takes the board as read now when it is live and the second has turned.
  void keep_time();
  /// Notes `changed`, the nodes a refresh changed, and makes their events; `events`:
  /// not at the first refresh, which only fills the board.
  std::vector<SharedBody> publish(std::vector<int> changed, bool events = true);

  SharedBodies bodies_;
  BoardTracker board_;
  std::vector<int> changed_;
  BoardBody page_;
  BoardBody json_;
  BoardBody first_event_;
  SharedBody script_;
  SharedBody style_;
  SharedBody layout_css_;
  SharedBody font_;
  std::function<bool()> live_;
  ReplySource* more_;
};

}  // namespace tav::web
