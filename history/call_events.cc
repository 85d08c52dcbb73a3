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
  for (const ShownLine& shown : changed) {
    line(shown, moment, events);
  }
  return events;
}

void CallEvents::line(const ShownLine& line, const RefreshMoment& moment,
                      std::vector<CallEvent>& events) {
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
  if (line.unread) {
    return;  // the last texts read stand until the files can be read again
  }
  std::string texts = line.name;
  texts += '\0';
  texts += line.activity;
  if (texts == known.texts) {
    return;  // only its staleness changed
  }
  const bool free = is_free_name(line.name);
  const auto event = [&](CallEventKind kind) {
    const std::size_t cut = known.texts.find('\0');
    events.push_back({kind, line.node, known.texts.substr(0, cut), known.texts.substr(cut + 1),
                      known.start_known, known.start, moment.wall,
                      steady_since(known.steady_start, moment.steady)});
  };
  const bool first_sight = known.texts.empty();
  const bool was_free = !first_sight && is_free_name(known.texts.substr(0, known.texts.find('\0')));
  if (!first_sight && !was_free && !free) {
    known.texts = std::move(texts);
    event(CallEventKind::changed);
    return;
  }
  if (!first_sight && !was_free) {
    event(CallEventKind::ended);
  }
  // What the node shows at its first sight was there before: its start is not known.
  known = {std::move(texts), !first_sight, moment.wall, moment.steady};
  event(free ? CallEventKind::free_activity : CallEventKind::began);
}

}  // namespace tav::history
