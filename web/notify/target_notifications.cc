#include "web/notify/target_notifications.h"

#include "web/notify/notify_setup.h"
#include "web/notify/target_test_message.h"

namespace tav::notify {

bool TargetNotifications::read_targets(const std::string& path) {
  auto targets = load_targets(path, log_);
  if (!targets) {
    return false;
  }
  targets_ = std::move(*targets);
  return true;
}

int TargetNotifications::send_test_messages() {
  return notify::send_test_messages(targets_, log_);
}

web::BoardListener& TargetNotifications::start() {
  name_targets(targets_, log_);
  notifier_.emplace(targets_, log_, retry_time());
  return listener_.emplace(*notifier_);
}

}  // namespace tav::notify
