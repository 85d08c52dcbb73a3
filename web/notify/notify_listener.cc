/*
 * Translates the call events of one refresh into notices and passes them to the notifier. Events
 * that tell nothing new are dropped, and the rest keep their order.
 */
#include "web/notify/notify_listener.h"

namespace tav::notify {

std::vector<Notice> notices_of(const std::vector<history::CallEvent>& events) {
  std::vector<Notice> notices;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const history::CallEvent& event = events[i];
    // Starts as an activity without a duration, which the changed and free_activity cases leave as
    // it is.
    Notice notice{NoticeKind::activity, event.node, event.name, event.activity, -1, event.at};
    switch (event.kind) {
      case history::CallEventKind::began:
        if (!event.start_known) {
          continue;  // on line before tavweb started
        }
        notice.kind = NoticeKind::log_on;
        break;
      case history::CallEventKind::ended:
        notice.kind = NoticeKind::log_off;
        // With the start unknown, the elapsed time covers only the part that was seen, so -1 is
        // sent instead.
        notice.duration = event.start_known ? long(event.elapsed.count()) : -1;
        break;
      case history::CallEventKind::changed:
        break;
      case history::CallEventKind::free_activity:
        // At the first sight, or what the log-off before it left on the screen.
        if (!event.start_known || (i > 0 && events[i - 1].node == event.node &&
                                   events[i - 1].kind == history::CallEventKind::ended)) {
          // Only the event directly before is looked at, so this relies on a node's log-off and
          // its free activity being neighbours in the list.
          continue;
        }
        break;
    }
    notices.push_back(std::move(notice));
  }
  return notices;
}

void NotifyListener::refreshed(const std::vector<history::CallEvent>& events,
                               const history::RefreshMoment&) {
  if (!events.empty()) {
    notifier_.take(notices_of(events));
  }
}

}  // namespace tav::notify
