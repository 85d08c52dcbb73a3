// The notifications as one of tavweb's board listeners: each refresh's call events
// become notices for the notifier. What a node already showed when tavweb started is
// no news (a restart announces nobody again), nor is what a free node shows just
// after its log-off; a call that began before the start and ends after it is told
// without a duration, which is not known.
#pragma once

#include <vector>

#include "history/call_events.h"
#include "web/board_listeners.h"
#include "web/notify/notifier.h"

namespace tav::notify {

/// The notices of `events`, in their order.
std::vector<Notice> notices_of(const std::vector<history::CallEvent>& events);

class NotifyListener : public web::BoardListener {
 public:
  /// Tells `notifier`, which must outlive the listener.
  explicit NotifyListener(Notifier& notifier) : notifier_(notifier) {}

  void refreshed(const std::vector<history::CallEvent>& events,
                 const history::RefreshMoment& moment) override;

 private:
  Notifier& notifier_;
};

}  // namespace tav::notify
