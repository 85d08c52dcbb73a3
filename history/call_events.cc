/*
 * Keeps a small state per node and tells call events by comparing each changed line with it.
 * Control runs from refresh through line to node_events, which reads a node's state, adds events
 * and rewrites the state. Refreshes must be given in order of time, since each is judged against
 * what the last one left. ShownBoard fills in the earlier texts for callers that lack them, so its
 * line comes before the events'.
 */
#include "history/call_events.h"

#include <algorithm>
#include <utility>

#include "monitor/node_status.h"

namespace tav::history {
namespace {

// Cut to whole seconds, and held at zero if `to` lies before `from`.
std::chrono::seconds steady_since(std::chrono::steady_clock::time_point from,
                                  std::chrono::steady_clock::time_point to) {
  return std::max(std::chrono::duration_cast<std::chrono::seconds>(to - from),
                  std::chrono::seconds(0));
}

}  // namespace

bool is_free_name(const std::string& name) {
  return name == kNoUserOnline;
}

std::vector<CallEvent> CallEvents::refresh(const std::vector<ShownLine>& changed,
                                           const RefreshMoment& moment) {
  std::vector<CallEvent> events;
  for (const ShownLine& shown : changed) {
    line(shown, moment, events);
  }
  return events;
}

void CallEvents::line(const ShownLine& line, const RefreshMoment& moment,
                      std::vector<CallEvent>& events) {
  // A node of 0 or less would wrap to a huge index in the cast below.
  if (line.node < 1) {
    return;
  }
  if (nodes_.size() < std::size_t(line.node)) {
    nodes_.resize(std::size_t(line.node));
  }
  node_events(line, moment, nodes_[std::size_t(line.node - 1)], events);
}

void CallEvents::node_events(const ShownLine& line, const RefreshMoment& moment, Known& known,
                             std::vector<CallEvent>& events) {
  // A first sight goes on even with texts_changed false: two empty texts look unchanged to
  // ShownBoard, yet the node still needs a state.
  if (line.unread || (known.seen && !line.texts_changed)) {
    return;  // the last texts read stand until the files can be read again
  }
  const bool free = is_free_name(line.name);
  // `known` is captured by reference: an event made before the assignment below carries the old
  // start, one made after it the new.
  const auto event = [&](CallEventKind kind, const std::string& name, const std::string& activity) {
    events.push_back({kind, line.node, name, activity, known.start_known, known.start, moment.wall,
                      steady_since(known.steady_start, moment.steady)});
  };
  // `known` stays as it is, so a new name inside a call keeps the call's start.
  if (known.seen && !known.free && !free) {
    event(CallEventKind::changed, line.name, line.activity);
    return;
  }
  if (known.seen && !known.free) {
    event(CallEventKind::ended, line.before_name, line.before_activity);
  }
  // What the node shows at its first sight was there before: its start is not known.
  known = {true, free, known.seen, moment.wall, moment.steady};
  event(free ? CallEventKind::free_activity : CallEventKind::began, line.name, line.activity);
}

ShownLine ShownBoard::line(ShownLine shown) {
  if (shown.unread || shown.node < 1) {
    return shown;
  }
  if (nodes_.size() < std::size_t(shown.node)) {
    nodes_.resize(std::size_t(shown.node));
  }
  Texts& known = nodes_[std::size_t(shown.node - 1)];
  // Compared before the exchanges below overwrite what was known.
  shown.texts_changed = shown.name != known.name || shown.activity != known.activity;
  shown.before_name = std::exchange(known.name, shown.name);
  shown.before_activity = std::exchange(known.activity, shown.activity);
  return shown;
}

}  // namespace tav::history
