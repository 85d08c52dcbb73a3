#include "web/board_replies.h"

#include <algorithm>

#include "web/event_stream.h"
#include "web/page.h"
#include "web/page_assets.h"
#include "web/web_json.h"

namespace tav::web {

namespace {

std::string json_of(const BoardTracker& board, std::size_t room) {
  std::string text = board_json(board, room);
  text += '\n';
  return text;
}

}  // namespace

BoardReplies::BoardReplies(const MonitorSettings& settings, FileService& files,
                           std::string system_dir, std::string font, std::size_t most_node_events,
                           ReplySource* more)
    : most_node_events_(most_node_events),
      board_(settings, files, std::move(system_dir)),
      page_{nullptr, page_html},
      json_{nullptr, json_of},
      script_(share(std::string(kPageScript))),
      style_(share(std::string(kPageStyle))),
      layout_css_(share(layout_css(settings))),
      font_(font.empty() ? nullptr : share(std::move(font))),
      board_event_head_(share("event: board\ndata: ")),
      event_end_(share("\n")),
      more_(more) {}

std::vector<SharedBody> BoardReplies::refresh(std::time_t now) {
  const bool first = board_.lines().empty();
  return publish(board_.refresh(now), !first);
}

std::vector<SharedBody> BoardReplies::take(const std::vector<WebLine>& read, std::time_t now) {
  return publish(board_.take(read, now));
}

std::vector<SharedBody> BoardReplies::age(std::time_t now) {
  return publish(board_.age(now));
}

std::vector<SharedBody> BoardReplies::mark_unread(const std::vector<int>& nodes) {
  return publish(board_.mark_unread(nodes));
}

std::vector<SharedBody> BoardReplies::publish(std::vector<int> changed, bool events) {
  changed_ = std::move(changed);
  // Each body says when the board was read. Viewers who still read the old bodies
  // keep them; the next request gets new ones.
  page_.body = json_.body = nullptr;
  std::vector<SharedBody> made;
  if (!events || changed_.empty()) {
    return made;
  }
  // So many changes at once would fill the queue of a stream that reads them all as
  // fast as they come: the whole board instead, one event, as a stream begins with.
  if (changed_.size() > most_node_events_) {
    return {board_event_head_, current(json_), event_end_};
  }
  for (int node : changed_) {
    made.push_back(share(server_sent_event("node", line_json(board_, node).dump())));
  }
  return made;
}

void BoardReplies::keep_time() {
  const std::time_t now = std::time(nullptr);
  if (now != board_.read_time() && live_ && live_()) {
    board_.take({}, now);
    page_.body = json_.body = nullptr;
  }
}

SharedBody BoardReplies::call_events(const std::vector<history::CallEvent>& calls) const {
  std::string events;
  for (const history::CallEvent& call : calls) {
    if (call.kind == history::CallEventKind::began || call.kind == history::CallEventKind::ended) {
      events += server_sent_event("call", call_event_json(call).dump());
    }
  }
  return events.empty() ? nullptr : share(std::move(events));
}

SharedBody BoardReplies::current(BoardBody& kind) {
  keep_time();
  if (kind.body == nullptr) {
    // Room for as much as the last one took (the first: as much as the largest of the
    // others, as big as it for the same lines), and a little: a body of megabytes grown
    // by doubling would take twice its size for a moment, and keep the spare.
    const std::size_t last =
        kind.last_size != 0 ? kind.last_size : std::max(page_.last_size, json_.last_size);
    kind.body = share(kind.make(board_, last + last / 16 + 64));
    kind.last_size = kind.body->size();
  }
  return kind.body;
}

std::optional<Reply> BoardReplies::reply(std::string_view path) {
  if (path == "/") {
    return Reply{"text/html; charset=utf-8", current(page_)};
  }
  if (path == "/nodes.json") {
    return Reply{"application/json", current(json_)};
  }
  if (path == "/events") {
    return Reply{"text/event-stream; charset=utf-8",
                 current(json_),
                 false,
                 true,
                 board_event_head_,
                 event_end_};
  }
  if (path == "/page.js") {
    return Reply{"text/javascript; charset=utf-8", script_};
  }
  if (path == "/page.css") {
    return Reply{"text/css; charset=utf-8", style_};
  }
  if (path == "/layout.css") {
    return Reply{"text/css; charset=utf-8", layout_css_};
  }
  if (path == "/cp437.ttf" && font_ != nullptr) {
    return Reply{"font/ttf", font_, true};
  }
  return more_ != nullptr ? more_->reply(path) : std::nullopt;
}

}  // namespace tav::web
