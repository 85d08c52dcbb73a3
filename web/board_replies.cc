#include "web/board_replies.h"

#include "web/event_stream.h"
#include "web/page.h"
#include "web/page_assets.h"
#include "web/web_json.h"

namespace tav::web {

namespace {

std::string json_of(const BoardTracker& board) {
  std::string text = board_json(board);
  text += '\n';
  return text;
}

std::string first_event_of(const BoardTracker& board) {
  return server_sent_event("board", board_json(board));
}

}  // namespace

BoardReplies::BoardReplies(const MonitorSettings& settings, FileService& files,
                           std::string system_dir, std::string font, std::size_t held_bytes,
                           ReplySource* more)
    : bodies_(held_bytes),
      board_(settings, files, std::move(system_dir)),
      page_{nullptr, page_html},
      json_{nullptr, json_of},
      first_event_{nullptr, first_event_of},
      script_(bodies_.share(std::string(kPageScript))),
      style_(bodies_.share(std::string(kPageStyle))),
      layout_css_(bodies_.share(layout_css(settings))),
      font_(font.empty() ? nullptr : bodies_.share(std::move(font))),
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
  page_.body = json_.body = first_event_.body = nullptr;
  std::vector<SharedBody> made;
  if (events) {
    for (int node : changed_) {
      made.push_back(bodies_.share(server_sent_event("node", line_json(board_.line(node)).dump())));
    }
  }
  return made;
}

void BoardReplies::keep_time() {
  const std::time_t now = std::time(nullptr);
  if (now != board_.read_time() && live_ && live_()) {
    board_.take({}, now);
    page_.body = json_.body = first_event_.body = nullptr;
  }
}

void BoardReplies::add_call_events(const std::vector<history::CallEvent>& calls,
                                   std::vector<SharedBody>& stream_events) {
  for (const history::CallEvent& call : calls) {
    if (call.kind == history::CallEventKind::began || call.kind == history::CallEventKind::ended) {
      stream_events.push_back(
          bodies_.share(server_sent_event("call", call_event_json(call).dump())));
    }
  }
}

SharedBody BoardReplies::current(BoardBody& kind) {
  keep_time();
  if (kind.body == nullptr && bodies_.has_room()) {
    kind.body = bodies_.share(kind.make(board_));
  }
  return kind.body;
}

std::optional<Reply> BoardReplies::reply(std::string_view path) {
  const auto board_reply = [](const char* type, SharedBody body, bool stream) {
    Reply reply{type, std::move(body), false, stream};
    reply.busy = reply.body == nullptr;
    return reply;
  };
  if (path == "/") {
    return board_reply("text/html; charset=utf-8", current(page_), false);
  }
  if (path == "/nodes.json") {
    return board_reply("application/json", current(json_), false);
  }
  if (path == "/events") {
    return board_reply("text/event-stream; charset=utf-8", current(first_event_), true);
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
