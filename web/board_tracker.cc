/*
 * Keeps the last known texts of each node and works out which lines a new read or the clock has
 * changed. read() collects fresh lines without touching the kept ones; take() compares them with
 * lines_, while age() and mark_unread() alter only marks. refresh() chains read, take and ageing
 * over the whole board. The first take sizes lines_, so line() and mark_unread() need one before
 * them.
 */
#include "web/board_tracker.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "outside/board_snapshot.h"

namespace tav::web {

BoardTracker::BoardTracker(const MonitorSettings& settings, FileService& files,
                           std::string system_dir)
    : settings_(settings), files_(files), system_dir_(std::move(system_dir)) {}

WebLine BoardTracker::web_line(const LineView& view) const {
  WebLine line;
  line.node = view.node;
  line.name = view.name.view();
  line.fitted_name = view.fitted_name.view();
  line.activity = view.activity.view();
  line.fitted_activity = view.fitted_activity.view();
  return line;
}

std::vector<WebLine> BoardTracker::read(const std::vector<int>& nodes) const {
  std::vector<WebLine> lines;
  lines.reserve(nodes.size());
  visit_nodes(settings_, files_, system_dir_, nodes, [&](const LineView& view) {
    lines.push_back(web_line(view));
    lines.back().unread = view.unread;
  });
  return lines;
}

std::vector<int> BoardTracker::unread_nodes() const {
  std::vector<int> nodes;
  for (const WebLine& line : lines_) {
    if (line.unread) {
      nodes.push_back(line.node);
    }
  }
  return nodes;
}

std::time_t BoardTracker::next_stale_time() const {
  std::time_t next = 0;
  if (settings_.STALE > 0) {
    for (const WebLine& line : lines_) {
      // With STALE 2, a line last changed at 100 turns at 100 + 2 * 60 = 220. Lines already stale
      // are skipped, as they have no turn ahead.
      const std::time_t turns = line.since + std::time_t(settings_.STALE) * 60;
      if (!line.stale && (next == 0 || turns < next)) {
        next = turns;
      }
    }
  }
  return next;
}

std::vector<int> BoardTracker::every_node() const {
  std::vector<int> nodes(std::size_t(std::max(settings_.LINES, 0)));
  std::iota(nodes.begin(), nodes.end(), 1);
  return nodes;
}

bool BoardTracker::stale_at(const WebLine& line, std::time_t now) const {
  const std::time_t stale_after = std::time_t(settings_.STALE) * 60;
  return (stale_after > 0 && now - line.since >= stale_after) || line.unread;
}

bool BoardTracker::take_line(const WebLine& read, std::time_t now) {
  WebLine& known = lines_[std::size_t(read.node - 1)];
  if (read.unread) {
    // Its files cannot be read just now: the last texts stand, shown as stale.
    known.unread = true;
    // exchange() yields the old mark, so the line is reported only if it was not stale already:
    // repeated failures stay silent.
    return !std::exchange(known.stale, true);
  }
  known.unread = false;
  if (read.name != known.name || read.activity != known.activity) {
    replaced_.push_back({read.node, std::move(known.name), std::move(known.activity)});
    // The old texts were moved out just above, so the whole line can be replaced; this also clears
    // the stale mark, which read() leaves false.
    known = read;
    known.since = now;
    return true;
  }
  // It may have been stale only while its files could not be read.
  const bool stale = stale_at(known, now);
  return std::exchange(known.stale, stale) != stale;
}

std::vector<int> BoardTracker::take(const std::vector<WebLine>& read, std::time_t now) {
  read_time_ = now;
  replaced_ = {};
  std::vector<int> changed;
  if (lines_.empty()) {
    lines_.resize(std::size_t(std::max(settings_.LINES, 0)));
    for (std::size_t at = 0; at < lines_.size(); ++at) {
      lines_[at].node = int(at + 1);
    }
    for (const WebLine& line : read) {
      WebLine& known = lines_[std::size_t(line.node - 1)];
      // Nothing was shown before, so nothing goes into replaced_, and a line starts out stale only
      // if its read failed.
      known = line;
      known.since = now;
      known.stale = line.unread;
    }
    return every_node();
  }
  for (const WebLine& line : read) {
    if (take_line(line, now)) {
      changed.push_back(line.node);
    }
  }
  std::sort(replaced_.begin(), replaced_.end(),
            [](const ReplacedTexts& a, const ReplacedTexts& b) { return a.node < b.node; });
  return changed;
}

std::vector<int> BoardTracker::age(std::time_t now) {
  replaced_ = {};
  return age_lines(now);
}

std::vector<int> BoardTracker::age_lines(std::time_t now) {
  std::vector<int> changed;
  // With STALE 0 the clock marks nothing; the marks of unread lines come from the takes and
  // mark_unread().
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
  const std::vector<int> aged = age_lines(now);
  changed.insert(changed.end(), aged.begin(), aged.end());
  std::sort(changed.begin(), changed.end());
  // unique() drops only neighbours, hence the sort first: {2, 1} joined with {1} becomes {1, 1,
  // 2}, then {1, 2}.
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  return changed;
}

std::vector<int> BoardTracker::mark_unread(const std::vector<int>& nodes) {
  replaced_ = {};
  std::vector<int> changed;
  for (int node : nodes) {
    WebLine& line = lines_[std::size_t(node - 1)];
    // The texts and since stay, so a later good read with the same texts makes the line fresh
    // again unless STALE has passed.
    line.unread = true;
    if (!std::exchange(line.stale, true)) {
      changed.push_back(node);
    }
  }
  return changed;
}

}  // namespace tav::web
