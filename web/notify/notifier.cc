/*
 * Sends each batch of notices on to the senders of the targets that want them. The constructor
 * makes one sender per target, take sorts the notices by target and queues them, and the
 * destructor stops the senders in parallel.
 */
#include "web/notify/notifier.h"

#include <future>

namespace tav::notify {

// Only a log-off can be held back: 4 seconds is dropped, 5 passes, and so does an unknown duration
// (-1).
bool past_quiet_time(const Notice& notice) {
  return notice.kind != NoticeKind::log_off || notice.duration < 0 ||
         notice.duration >= kQuietSeconds;
}

namespace {

std::unique_ptr<TargetSender> make_sender(const Target& target, NotifyLog& log,
                                          std::chrono::milliseconds retry_for) {
  if (target.kind == TargetKind::exec) {
    return std::make_unique<CommandSender>(target, log, CommandTiming{});
  }
  WebhookTiming timing;
  timing.gap = service_gap(target.kind);
  timing.retries.retry_for = retry_for;
  return std::make_unique<WebhookSender>(target, log, timing);
}

}  // namespace

Notifier::Notifier(const std::vector<Target>& targets, NotifyLog& log,
                   std::chrono::milliseconds retry_for)
    : targets_(targets) {
  // Keeps senders_ in the order of targets_, since take uses one index for both.
  for (const Target& target : targets_) {
    senders_.push_back(make_sender(target, log, retry_for));
  }
}

Notifier::~Notifier() {
  // Each sender's stop may wait out a grace; they wait side by side.
  std::vector<std::future<void>> stops;
  for (auto& sender : senders_) {
    // A future from std::async blocks in its destructor, so leaving this scope waits for each stop
    // before the members are destroyed.
    stops.push_back(std::async(std::launch::async, [&sender] { sender->stop(); }));
  }
}

void Notifier::take(const std::vector<Notice>& notices) {
  std::vector<std::vector<Notice>> wanted(targets_.size());
  for (const Notice& notice : notices) {
    if (!past_quiet_time(notice)) {
      continue;
    }
    // Shared by the targets, so a notice's texts are converted once at most.
    NoticeTexts texts(notice);
    for (std::size_t i = 0; i < targets_.size(); ++i) {
      if (targets_[i].events.wants(notice, texts)) {
        wanted[i].push_back(notice);
      }
    }
  }
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    if (!wanted[i].empty()) {
      senders_[i]->take(wanted[i]);
    }
  }
}

}  // namespace tav::notify
