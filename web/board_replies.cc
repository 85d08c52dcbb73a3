#include "web/board_replies.h"

#include "web/event_stream.h"
#include "web/page.h"
#include "web/page_assets.h"
#include "web/web_json.h"

namespace tav::web {

BoardReplies::BoardReplies(const MonitorSettings& settings, FileService& files,
                           std::string system_dir, std::string font)
    : board_(settings, files, std::move(system_dir)),
      font_(std::move(font)),
      layout_css_(layout_css(settings)) {}

std::vector<std::string> BoardReplies::refresh(std::time_t now) {
  const bool first = board_.lines().empty();
  const std::vector<int> changed = board_.refresh(now);
  std::vector<std::string> events;
  if (!first) {
    for (int node : changed) {
      events.push_back(server_sent_event("node", line_json(board_.line(node)).dump()));
    }
  }
  return events;
}

std::optional<Reply> BoardReplies::reply(std::string_view path) {
  if (path == "/") {
    return Reply{"text/html; charset=utf-8", page_html(board_)};
  }
  if (path == "/nodes.json") {
    return Reply{"application/json", board_json(board_).dump() + "\n"};
  }
  if (path == "/events") {
    return Reply{"text/event-stream; charset=utf-8",
                 server_sent_event("board", board_json(board_).dump()), false, true};
  }
  if (path == "/page.js") {
    return Reply{"text/javascript; charset=utf-8", std::string(kPageScript)};
  }
  if (path == "/page.css") {
    return Reply{"text/css; charset=utf-8", std::string(kPageStyle)};
  }
  if (path == "/layout.css") {
    return Reply{"text/css; charset=utf-8", layout_css_};
  }
  if (path == "/cp437.ttf" && !font_.empty()) {
    return Reply{"font/ttf", font_, true};
  }
  return std::nullopt;
}

}  // namespace tav::web
