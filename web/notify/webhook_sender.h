// A webhook target's sender: its thread takes what is queued, gathers it into as few
// messages as the service's length bound allows, keeps the service's rate bound (a
// burst waits and goes as one message), and delivers each message by the retry policy.
// A message given up is logged once with its last answer; nothing is sent twice.
#pragma once

#include <atomic>
#include <chrono>

#include "web/notify/http_post.h"
#include "web/notify/retry_policy.h"
#include "web/notify/target_sender.h"

namespace tav::notify {

/// The time bounds of a webhook sender.
struct WebhookTiming {
  std::chrono::milliseconds request{std::chrono::seconds(10)};  ///< one POST at most
  std::chrono::milliseconds gap{std::chrono::seconds(1)};       ///< between two messages
  std::chrono::milliseconds grace{std::chrono::seconds(2)};     ///< for a POST at stop
  RetryPolicy retries;
};

/// The least time between two messages `kind`'s service asks for.
std::chrono::milliseconds service_gap(TargetKind kind);

class WebhookSender : public TargetSender {
 public:
  /// Notices queued beyond this are dropped (and said).
  static constexpr std::size_t kQueueMost = 256;

  WebhookSender(const Target& target, NotifyLog& log, const WebhookTiming& timing);
  ~WebhookSender() override;

 private:
  using Clock = std::chrono::steady_clock;

  void run() override;
  void on_stop() override;
  /// Waits until `until` or the stop; false when stopped.
  bool wait_until(Clock::time_point until);
  /// Delivers one message of the notices at the queue's front, or gives it up.
  void deliver_front();

  WebhookTiming timing_;
  /// When a POST under way is ended: never until the stop, then after the grace.
  std::atomic<Clock::rep> abort_at_{Clock::time_point::max().time_since_epoch().count()};
  Clock::time_point last_sent_{};
  HttpClient client_;  ///< of the thread
};

}  // namespace tav::notify
