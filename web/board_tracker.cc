#include "web/board_tracker.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "monitor/log_activity.h"

namespace tav::web {

BoardTracker::BoardTracker(const MonitorSettings& settings, FileService& files,
                           std::string system_dir)
    : settings_(settings), files_(files), system_dir_(std::move(system_dir)) {}

WebLine BoardTracker::web_line(const LineView& view) const {
  WebLine line;
  line.node = view.node;
  line.name = view.name.view();
  line.fitted_name = view.fitted_name.view();
  // The web shows node n on display line n.
  const OutsideActivity outside = outside_activity(settings_, view, view.node);
  line.activity = outside.activity.view();
  line.fitted_activity = outside.fitted_activity.view();
  return line;
}

std::vector<ReadLine> BoardTracker::read(const std::vector<int>& nodes) const {
  // Read as one refresh of the screen reads: the on-line list opened once for every
  // node, and each log tail read whole.
  std::vector<char> tail_room(kWidestLogTail);
  NodeStatus status(files_, system_dir_);
  std::vector<ReadLine> lines;
  lines.reserve(nodes.size());
  for (int node : nodes) {
    const LineView view =
        view_line(settings_, files_, status, node, node, {tail_room.data(), int(tail_room.size())});
    lines.push_back({web_line(view), view.unread});
  }
  return lines;
}

std::vector<int> BoardTracker::every_node() const {
  std::vector<int> nodes(std::size_t(std::max(settings_.LINES, 0)));
  std::iota(nodes.begin(), nodes.end(), 1);
  return nodes;
}

bool BoardTracker::stale_at(const WebLine& line, std::time_t now) const {
  const std::time_t stale_after = std::time_t(settings_.STALE) * 60;
  return (stale_after > 0 && now - line.since >= stale_after) || unread_.count(line.node) != 0;
}

bool BoardTracker::take_line(const ReadLine& read, std::time_t now) {
  WebLine& known = lines_[std::size_t(read.line.node - 1)];
  if (read.unread) {
    // Its files cannot be read just now: the last texts stand, shown as stale.
    unread_.insert(read.line.node);
    return !std::exchange(known.stale, true);
  }
  unread_.erase(read.line.node);
  if (read.line.name != known.name || read.line.activity != known.activity) {
    known = read.line;
    known.since = now;
    return true;
  }
  // It may have been stale only while its files could not be read.
  const bool stale = stale_at(known, now);
  return std::exchange(known.stale, stale) != stale;
}

std::vector<int> BoardTracker::take(const std::vector<ReadLine>& read, std::time_t now) {
  read_time_ = now;
  std::vector<int> changed;
  if (lines_.empty()) {
    lines_.resize(std::size_t(std::max(settings_.LINES, 0)));
    for (std::size_t at = 0; at < lines_.size(); ++at) {
      lines_[at].node = int(at + 1);
    }
    for (const ReadLine& line : read) {
      WebLine& known = lines_[std::size_t(line.line.node - 1)];
      known = line.line;
      known.since = now;
      known.stale = line.unread;
      if (line.unread) {
        unread_.insert(line.line.node);
      }
    }
    return every_node();
  }
  for (const ReadLine& line : read) {
    if (take_line(line, now)) {
      changed.push_back(line.line.node);
    }
  }
  return changed;
}

std::vector<int> BoardTracker::age(std::time_t now) {
  std::vector<int> changed;
  if (settings_.STALE > 0) {
    for (WebLine& line : lines_) {
      const bool stale = stale_at(line, now);
      if (stale != line.stale) {
        line.stale = stale;
        changed.push_back(line.node);
      }
    }
  }
  return changed;
}

std::vector<int> BoardTracker::refresh(std::time_t now) {
  std::vector<int> changed = take(read(every_node()), now);
  const std::vector<int> aged = age(now);
  changed.insert(changed.end(), aged.begin(), aged.end());
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  return changed;
}

std::vector<int> BoardTracker::mark_unread(const std::vector<int>& nodes) {
  std::vector<int> changed;
  for (int node : nodes) {
    unread_.insert(node);
    if (!std::exchange(lines_[std::size_t(node - 1)].stale, true)) {
      changed.push_back(node);
    }
  }
  return changed;
}

}  // namespace tav::web
