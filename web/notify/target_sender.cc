#include "web/notify/target_sender.h"

namespace tav::notify {

TargetSender::TargetSender(const Target& target, NotifyLog& log, std::size_t queue_most)
    : target_(target), log_(log), queue_most_(queue_most) {}

void TargetSender::take(const Notice& notice) {
  bool first_dropped = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.size() < queue_most_) {
      queue_.push_back(notice);
    } else {
      first_dropped = dropped_++ == 0;
    }
  }
  if (first_dropped) {
    log("not taking notices as fast as they come: " + std::to_string(queue_most_) +
        " wait, and newer ones are dropped until there is room");
  }
  wake_.notify_one();
}

std::string TargetSender::label() const {
  return std::string(kind_name(target_.kind)) + " " + target_.shown +
         (target_.kind == TargetKind::exec ? "" : " (line " + std::to_string(target_.line) + ")");
}

void TargetSender::log_unsent(std::size_t count, const char* why) const {
  if (count > 0) {
    log(std::to_string(count) + (count == 1 ? " notice" : " notices") + " not sent: " + why);
  }
}

}  // namespace tav::notify
