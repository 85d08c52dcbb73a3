// The notifications of the POSIX tavweb: web/notify/'s targets file, senders and
// listener behind the run's view of them (web/notifications.h), logging to standard
// error.
#pragma once

#include <optional>
#include <vector>

#include "web/notifications.h"
#include "web/notify/notifier.h"
#include "web/notify/notify_listener.h"
#include "web/notify/notify_log.h"

namespace tav::notify {

class TargetNotifications : public web::Notifications {
 public:
  bool read_targets(const std::string& path) override;
  int send_test_messages() override;
  web::BoardListener& start() override;

 private:
  StderrLog log_;
  std::vector<Target> targets_;
  std::optional<Notifier> notifier_;
  std::optional<NotifyListener> listener_;
};

}  // namespace tav::notify
