#include "web/board_tracker.h"

#include <algorithm>

#include "outside/board_snapshot.h"

namespace tav::web {

BoardTracker::BoardTracker(const MonitorSettings& settings, FileService& files,
                           std::string system_dir)
    : settings_(settings), files_(files), system_dir_(std::move(system_dir)) {}

WebLine BoardTracker::web_line(const LineView& view, std::time_t now) const {
  WebLine line;
  line.node = view.node;
  line.name = view.name.view();
  line.fitted_name = view.fitted_name.view();
  line.activity = view.activity.view();
  line.fitted_activity = view.fitted_activity.view();
  line.since = now;
  return line;
}

std::vector<int> BoardTracker::refresh(std::time_t now) {
  read_time_ = now;
  const bool first = lines_.empty();
  const std::time_t stale_after = std::time_t(settings_.STALE) * 60;
  std::vector<int> changed;
  replaced_ = {};
  if (first) {
    lines_.reserve(std::size_t(std::max(settings_.LINES, 0)));
  }
  visit_board(settings_, files_, system_dir_, [&](const LineView& view) {
    const int node = view.node;
    WebLine line = web_line(view, now);
    if (first) {
      line.unread = view.unread;
      lines_.push_back(std::move(line));
      changed.push_back(node);
      return;
    }
    WebLine& known = lines_[std::size_t(node - 1)];
    if (view.unread) {
      // Its files cannot be read just now: the last texts stand, shown as stale.
      known.unread = true;
      if (!known.stale) {
        known.stale = true;
        changed.push_back(node);
      }
      return;
    }
    known.unread = false;
    if (line.name != known.name || line.activity != known.activity) {
      replaced_.push_back({node, std::move(known.name), std::move(known.activity)});
      known = std::move(line);
      changed.push_back(node);
    } else if (const bool stale = stale_after > 0 && now - known.since >= stale_after;
               stale != known.stale) {
      known.stale = stale;  // it may have been stale only while its files could not be read
      changed.push_back(node);
    }
  });
  return changed;
}

}  // namespace tav::web
