#include "web/notify/target_sender.h"

#include <algorithm>

namespace tav::notify {

TargetSender::TargetSender(const Target& target, NotifyLog& log, std::size_t queue_most)
    : target_(target), log_(log), queue_most_(queue_most) {}

void TargetSender::take(const std::vector<Notice>& notices) {
  bool first_dropped = false;
  bool was_idle = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    was_idle = queue_.empty() && dropped_ == 0;
    const std::size_t room = queue_most_ - std::min(queue_most_, queue_.size());
    const std::size_t taken = std::min(room, notices.size());
    queue_.insert(queue_.end(), notices.begin(), notices.begin() + std::ptrdiff_t(taken));
    if (taken < notices.size()) {
      first_dropped = dropped_ == 0;
      dropped_ += notices.size() - taken;
    }
  }
  if (first_dropped) {
    log("not taking notices as fast as they come: " + std::to_string(queue_most_) +
        " wait, and newer ones are dropped until there is room");
  }
  // A sender with work already is not waiting for more: it wakes by itself.
  if (was_idle) {
    wake_.notify_one();
  }
}

void TargetSender::start_thread() {
  thread_ = std::thread([this] { run(); });
}

void TargetSender::stop() {
  if (!thread_.joinable()) {
    return;
  }
  on_stop();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  log_unsent(queue_.size() + dropped_, "tavweb stopped");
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
