// A guard for the monitor's loop on a POSIX terminal. The loop reads the board between
// its waits for a key; a read that hangs (a log file on a dead network share, whose
// reads take seconds or never return) would keep Enter and Esc from ending the run.
// The loop checks in at each wait; once it has not come back to one for a while, the
// guard looks at the terminal itself, on a thread of its own, and an ending key there
// ends the run at once through the terminal's own way back, as the loop would have.
// Keys it reads that end nothing stay for the loop. While the loop keeps checking in,
// the guard costs two timer calls a wait and never wakes.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace tav::posix {

class StalledLoopGuard {
 public:
  /// What the guard watches and ends: the terminal's host.
  class Watched {
   public:
    virtual ~Watched() = default;
    /// Takes what the terminal sent by now without waiting; true when Enter or Esc is
    /// among the keys not yet handed out.
    virtual bool ending_key_waits() = 0;
    /// Ends the run as Enter would: the terminal given back, the process ended.
    virtual void end_stalled_run() = 0;
  };

  /// Watches `watched`, whose calls the loop makes holding `host_lock`; the guard holds
  /// it too while it reads keys or ends the run. A loop that has not checked in for
  /// `patience_ms` is stalled. False from started() when no thread could be made.
  StalledLoopGuard(Watched& watched, std::mutex& host_lock, std::int32_t patience_ms);
  /// Stops the guard's thread.
  ~StalledLoopGuard();
  StalledLoopGuard(const StalledLoopGuard&) = delete;
  StalledLoopGuard& operator=(const StalledLoopGuard&) = delete;

  /// Whether the guard's thread runs (else the loop runs unguarded).
  bool started() const { return thread_.joinable(); }
  /// The loop begins a wait: it is in touch until the wait ends.
  void waiting();
  /// The loop's wait ended: it should be back before the patience runs out.
  void waited();

 private:
  void watch();
  /// While the loop has not checked in since `check_ins`, looks at the keys every
  /// little while; true when the run was ended.
  bool watch_the_keys(std::uint64_t check_ins);
  /// Waits up to `milliseconds` (-1: no limit) for the stop or the timer; true on the
  /// stop.
  bool wait_for_stop(int milliseconds, bool with_timer);

  Watched& watched_;
  std::mutex& host_lock_;
  std::int32_t patience_ms_;
  int timer_ = -1;  ///< a timerfd armed while the loop is out of its waits
  int stop_ = -1;   ///< an eventfd that ends the thread
  std::atomic<std::uint64_t> check_ins_{0};
  std::thread thread_;
};

}  // namespace tav::posix
