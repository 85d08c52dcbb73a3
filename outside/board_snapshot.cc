#include "outside/board_snapshot.h"

#include <algorithm>
#include <numeric>

#include "outside/board_json.h"
#include "outside/string_writer.h"

namespace tav {
namespace {

/// Makes `view` what it shows once it leaves the machine: the log rule's "cannot
/// open"/"error seeking" text names a path on this machine, so LOGDEFAULT stands in its
/// place, fitted to the line's length as the screen fits its own (node n is display
/// line n).
void keep_local_paths_in(const MonitorSettings& settings, LineView& view) {
  if (!view.activity_is_log_file_error) {
    return;
  }
  view.activity.assign(settings.LOGDEFAULT.view());
  view.fitted_activity = view.activity;
  fit_to_length(view.fitted_activity, layout_of_line(settings, view.node).ACTILENGTH);
  view.activity_is_log_file_error = false;
}

}  // namespace

void visit_board(const MonitorSettings& settings, FileService& files, std::string_view system_dir,
                 const std::function<void(const LineView&)>& visit) {
  std::vector<int> nodes(std::size_t(std::max(settings.LINES, 0)));
  std::iota(nodes.begin(), nodes.end(), 1);
  visit_nodes(settings, files, system_dir, nodes, visit);
}

void visit_nodes(const MonitorSettings& settings, FileService& files, std::string_view system_dir,
                 const std::vector<int>& nodes, const std::function<void(const LineView&)>& visit) {
  // Read as one refresh of the screen reads: the on-line list opened once for every
  // node, and each log tail read whole.
  std::vector<char> tail_room(kWidestLogTail);
  NodeStatus status(files, system_dir);
  for (int node : nodes) {
    LineView view =
        view_line(settings, files, status, node, node, {tail_room.data(), int(tail_room.size())});
    keep_local_paths_in(settings, view);
    visit(view);
  }
}

std::vector<LineView> view_board(const MonitorSettings& settings, FileService& files,
                                 std::string_view system_dir) {
  std::vector<LineView> views;
  // A negative LINES converted to size_t would ask for an enormous reserve; as 0 it gives an empty
  // result, like the loop in visit_board.
  views.reserve(std::size_t(std::max(settings.LINES, 0)));
  visit_board(settings, files, system_dir,
              [&views](const LineView& view) { views.push_back(view); });
  return views;
}

std::string snapshot_text(const std::vector<LineView>& views, Charset charset) {
  StringWriter out;
  TerminalStyle style;
  style.charset = charset;
  style.colour = false;
  style.controls = TextControls::as_glyphs;
  TerminalOutput encoder(style, out);
  for (const LineView& view : views) {
    // The number, tabs and newline go straight into the string, past the encoder, which would show
    // a tab or newline as a glyph.
    out.text += std::to_string(view.node);
    out.text += '\t';
    encoder.text(view.name.view());
    out.text += '\t';
    encoder.text(view.activity.view());
    out.text += '\n';
  }
  return out.text;
}

std::string snapshot_json(const std::vector<LineView>& views, std::time_t time) {
  return board_json_text(
      time, nlohmann::ordered_json::object(), views.size(), [&views](std::size_t i) {
        const LineView& view = views[i];
        nlohmann::ordered_json node = node_json(view.node, view.name.view(), view.activity.view());
        if (view.unread) {
          node["stale"] = true;
        }
        return node;
      });
}

}  // namespace tav
