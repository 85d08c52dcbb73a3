#include "history/call_events.h"

#include <algorithm>

#include "monitor/node_status.h"

namespace tav::history {
namespace {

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
  for (const ShownLine& line : changed) {
    const auto found = nodes_.find(line.node);
    node_events(line, moment, found != nodes_.end() ? &found->second : nullptr, events);
  }
  return events;
}

void CallEvents::node_events(const ShownLine& line, const RefreshMoment& moment, Known* known,
                             std::vector<CallEvent>& events) {
  if (line.unread) {
    return;  // the last texts read stand until the files can be read again
  }
  const bool free = is_free_name(line.name);
  const auto event = [&](CallEventKind kind, const Known& state) {
    events.push_back({kind, line.node, state.name, state.activity, state.start_known, state.start,
                      moment.wall, steady_since(state.steady_start, moment.steady)});
  };
  const Known now{line.name, line.activity, true, moment.wall, moment.steady};
  if (known == nullptr) {
    // What the node shows at its first sight was there before: its start is not known.
    Known& first = nodes_[line.node] = now;
    first.start_known = false;
    event(free ? CallEventKind::free_activity : CallEventKind::began, first);
    return;
  }
  if (line.name == known->name && line.activity == known->activity) {
    return;  // only its staleness changed
  }
  const bool was_free = is_free_name(known->name);
  if (was_free != free) {
    if (!was_free) {
      event(CallEventKind::ended, *known);
    }
    *known = now;
    event(free ? CallEventKind::free_activity : CallEventKind::began, *known);
    return;
  }
  known->name = line.name;
  known->activity = line.activity;
  if (free) {
    known->start = moment.wall;
    known->steady_start = moment.steady;
    known->start_known = true;
    event(CallEventKind::free_activity, *known);
  } else {
    event(CallEventKind::changed, *known);
  }
}

}  // namespace tav::history
