// The board at one moment, for the outputs that are not the monitor's screen: the
// snapshot `tavlix --once` prints for scripts (tab-separated lines or JSON) and the
// texts the web page serves. Every text comes from the monitor's own view of a line,
// so a snapshot can never show a node differently from the screen, and it holds no
// more than the screen shows: nothing tells a free, faked or disguised node apart, and
// no path on this machine leaves it (a log that cannot be read shows LOGDEFAULT). The
// web page, its JSON and `tavlix --once` all take the views from here, so they agree.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_service.h"
#include "core/terminal_output.h"
#include "monitor/line_view.h"
#include "monitor/settings.h"
#include "outside/outside_text.h"

namespace tav {

/// The views of nodes 1 to LINES, read now, as they leave the machine; node n is taken
/// as display line n, so the first VISIBLE views are what the monitor shows before any
/// scrolling.
std::vector<LineView> view_board(const MonitorSettings& settings, FileService& files,
                                 std::string_view system_dir);

/// The same views given one at a time to `visit`, for a board too big to hold them all.
void visit_board(const MonitorSettings& settings, FileService& files, std::string_view system_dir,
                 const std::function<void(const LineView&)>& visit);
/// The views of `nodes` alone (each 1 to LINES), read and given as visit_board gives
/// them, for a reader that knows which nodes changed.
void visit_nodes(const MonitorSettings& settings, FileService& files, std::string_view system_dir,
                 const std::vector<int>& nodes, const std::function<void(const LineView&)>& visit);

/// One line per view, "NODE<TAB>NAME<TAB>ACTIVITY" and a newline, the texts unfitted
/// and in `charset`, every control byte shown as the terminal shows it (a glyph in
/// utf8, "?" elsewhere), so that no text can add a field or a line.
std::string snapshot_text(const std::vector<LineView>& views, Charset charset);

/// {"time": "<ISO 8601>", "nodes": [node_json...]} for `views` read at `time` (see
/// outside/board_json.h). A node whose files could not be read just now (another
/// program holds them, no descriptor left) has "stale": true as well: its texts are a
/// free node's fallbacks, which may not be what the node shows; the web marks such a
/// line stale the same way.
std::string snapshot_json(const std::vector<LineView>& views, std::time_t time);

}  // namespace tav
