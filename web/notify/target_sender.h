// What the notifier hands notices to: one sender per target, each with its own bounded
// queue and its own thread, so that a target that hangs or refuses holds up nothing
// but itself, and never the board's refreshes, page or stream.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "web/notify/notice.h"
#include "web/notify/notify_log.h"
#include "web/notify/target.h"

namespace tav::notify {

class TargetSender {
 public:
  virtual ~TargetSender() = default;
  /// Queues `notices`; never waits for the target. A notice that finds the queue full
  /// is counted, logged once a run of them, and said in the next message.
  void take(const std::vector<Notice>& notices);
  /// Ends the sender's thread: what is under way gets a short while to finish; what
  /// is still queued then is logged as not sent. A second call does nothing.
  void stop();

 protected:
  TargetSender(const Target& target, NotifyLog& log, std::size_t queue_most);

  /// Starts the thread that runs run(); from the end of a sender's constructor, whose
  /// destructor calls stop().
  void start_thread();
  /// The thread's work, until stopping_.
  virtual void run() = 0;
  /// What the stop does first, before the thread is woken to end.
  virtual void on_stop() {}

  /// "discord https://discord.com/… (line 3)", "exec /usr/local/bin/page-me": how the
  /// log names it (a webhook with its line in the targets file, which tells two apart).
  std::string label() const;
  /// Logs "<label>: <text>".
  void log(const std::string& text) const { log_.line("notify " + label() + ": " + text); }
  /// Logs the notices still queued as not sent: `why` says why.
  void log_unsent(std::size_t count, const char* why) const;

  const Target target_;
  NotifyLog& log_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Notice> queue_;  ///< guarded by mutex_
  std::size_t dropped_ = 0;   ///< notices lost to a full queue, not yet said in a message
  bool stopping_ = false;     ///< guarded by mutex_

 private:
  std::thread thread_;
  const std::size_t queue_most_;
};

}  // namespace tav::notify
