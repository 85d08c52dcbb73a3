// What tavweb serves: the page, its script, style sheets and font, the board as JSON
// and its event stream, all from one read of the board per refresh.
//
//   /             the page (web/page.h)
//   /page.js /page.css /layout.css /cp437.ttf   what the page loads
//   /nodes.json   the board (web/web_json.h)
//   /events       a "board" event with the whole board, then a "node" event per line
//                 that changed
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "web/board_tracker.h"
#include "web/http_server.h"

namespace tav::web {

class BoardReplies : public ReplySource {
 public:
  /// The board in `system_dir` read through `files`; `font` is the TrueType font with
  /// the CP437 glyphs the page uses (empty: the page falls back to the viewer's fonts).
  BoardReplies(const MonitorSettings& settings, FileService& files, std::string system_dir,
               std::string font);

  /// Reads the board at `now`: one "node" event for each line that changed since the
  /// last refresh (none at the first, which only fills the board).
  std::vector<std::string> refresh(std::time_t now);

  std::optional<Reply> reply(std::string_view path) override;

 private:
  BoardTracker board_;
  std::string font_;
  std::string layout_css_;
};

}  // namespace tav::web
