// The notifications of tavweb: the targets of the targets file, each with its sender,
// and the rules that apply before any target sees a notice: a call shorter than the
// quiet time ends without a log-off message. The refreshes hand it what they found;
// it only queues, so it never slows them.
#pragma once

#include <memory>
#include <vector>

#include "web/notify/command_sender.h"
#include "web/notify/target.h"
#include "web/notify/webhook_sender.h"

namespace tav::notify {

/// A call shorter than this ends quietly.
inline constexpr long kQuietSeconds = 5;

class Notifier {
 public:
  /// Starts a sender for each of `targets`, logging through `log`, which must outlive
  /// the notifier. `retry_for` bounds how long a webhook message is tried.
  Notifier(const std::vector<Target>& targets, NotifyLog& log,
           std::chrono::milliseconds retry_for = RetryPolicy{}.retry_for);
  /// Stops every sender (see TargetSender::stop), all at once.
  ~Notifier();

  /// Hands `notices` to each target that wants them.
  void take(const std::vector<Notice>& notices);

 private:
  std::vector<Target> targets_;
  std::vector<std::unique_ptr<TargetSender>> senders_;  ///< one per target, in order
};

/// True when `notice` is sent at all: not the log-off of a call shorter than the quiet
/// time.
bool past_quiet_time(const Notice& notice);

}  // namespace tav::notify
