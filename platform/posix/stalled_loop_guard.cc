#include "platform/posix/stalled_loop_guard.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <system_error>

namespace tav::posix {
namespace {

/// How often a stalled loop's terminal is looked at.
constexpr int kKeyLookMs = 50;

}  // namespace

StalledLoopGuard::StalledLoopGuard(Watched& watched, std::mutex& host_lock,
                                   std::int32_t patience_ms)
    : watched_(watched), host_lock_(host_lock), patience_ms_(patience_ms) {
  timer_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
  stop_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (timer_ < 0 || stop_ < 0) {
    return;
  }
  // Every signal stays with the loop's thread, whose waits take the terminal's.
  sigset_t all;
  sigset_t kept;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &kept);
  try {
    thread_ = std::thread([this] { watch(); });
  } catch (const std::system_error&) {
    // No thread: the loop runs unguarded, as on a platform without threads.
  }
  ::pthread_sigmask(SIG_SETMASK, &kept, nullptr);
}

StalledLoopGuard::~StalledLoopGuard() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    if (::write(stop_, &one, sizeof one) == sizeof one) {
      thread_.join();
    } else {
      thread_.detach();  // cannot happen for an eventfd below its limit
    }
  }
  for (const int descriptor : {timer_, stop_}) {
    if (descriptor >= 0) {
      ::close(descriptor);
    }
  }
}

void StalledLoopGuard::waiting() {
  ++check_ins_;
  const itimerspec disarmed{};
  ::timerfd_settime(timer_, 0, &disarmed, nullptr);
}

void StalledLoopGuard::waited() {
  itimerspec armed{};
  armed.it_value.tv_sec = patience_ms_ / 1000;
  armed.it_value.tv_nsec = long(patience_ms_ % 1000) * 1'000'000;
  ::timerfd_settime(timer_, 0, &armed, nullptr);
}

bool StalledLoopGuard::wait_for_stop(int milliseconds, bool with_timer) {
  pollfd waits[2] = {{stop_, POLLIN, 0}, {timer_, POLLIN, 0}};
  // No EINTR with every signal blocked: a failing poll ends the guard.
  if (::poll(waits, with_timer ? 2 : 1, milliseconds) < 0 || waits[0].revents != 0) {
    return true;
  }
  std::uint64_t expirations = 0;
  if (with_timer && ::read(timer_, &expirations, sizeof expirations) < 0) {
    // Disarmed again between its firing and the read: the loop checked in.
  }
  return false;
}

void StalledLoopGuard::watch() {
  while (!wait_for_stop(-1, true)) {
    if (watch_the_keys(check_ins_)) {
      return;
    }
  }
}

bool StalledLoopGuard::watch_the_keys(std::uint64_t check_ins) {
  while (check_ins_ == check_ins) {
    {
      // Not while the loop is in a call of the host: it is not stalled there, or the
      // terminal itself is stuck and a key could not end the run anyway.
      std::unique_lock<std::mutex> lock(host_lock_, std::try_to_lock);
      if (lock && check_ins_ == check_ins && watched_.ending_key_waits()) {
        watched_.end_stalled_run();
        return true;
      }
    }
    if (wait_for_stop(kKeyLookMs, false)) {
      return true;
    }
  }
  return false;
}

}  // namespace tav::posix
