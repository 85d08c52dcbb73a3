// The view of one display line read on its own, as a test asks for it: the board's
// files in `system_dir` opened for this one line and closed again before it returns.
#pragma once

#include <string_view>

#include "monitor/line_view.h"

namespace tav {

inline LineView view_line(const MonitorSettings& settings, FileService& files,
                          std::string_view system_dir, int line, int node,
                          TailRoom tail_room = {}) {
  NodeStatus status(files, system_dir);
  return view_line(settings, files, status, line, node, tail_room);
}

}  // namespace tav
