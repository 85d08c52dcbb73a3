// The pacing of a host's waits between the monitor's refreshes, the same on every
// platform: a wait counts from where the last one ended, so that waking a little late
// does not add up from period to period, and a refresh every DELAY milliseconds stays
// on its beat. A wait that ended late for long (a slow refresh, a stopped process)
// counts from its end rather than catching up; one that ended early (a key, news of
// the board) counts the whole milliseconds it waited and keeps the rest for the next.
#pragma once

#include <cstdint>

namespace tav {

class WaitPacing {
 public:
  /// For a host whose clock counts `ticks_per_millisecond` (1'000'000 for
  /// nanoseconds, 1 for milliseconds).
  explicit constexpr WaitPacing(std::int64_t ticks_per_millisecond)
      : ticks_per_millisecond_(ticks_per_millisecond) {}

  /// Where a wait asked for at `now` counts from.
  std::int64_t since(std::int64_t now) const { return last_end_ != 0 ? last_end_ : now; }

  /// The end of a wait of `milliseconds` that counts from `since`.
  std::int64_t deadline(std::int64_t since, std::uint32_t milliseconds) const {
    return since + std::int64_t(milliseconds) * ticks_per_millisecond_;
  }

  /// Takes note of the wait of `milliseconds` from `since` that ended at `end`; gives
  /// the whole milliseconds it counts for, at most `milliseconds`.
  std::uint32_t ended(std::int64_t since, std::uint32_t milliseconds, std::int64_t end) {
    const std::int64_t until = deadline(since, milliseconds);
    const std::int64_t passed = (end - since) / ticks_per_millisecond_;
    const std::int64_t late_limit = ticks_per_millisecond_ + (until - since) / 100;
    if (end < until) {
      last_end_ = since + passed * ticks_per_millisecond_;
    } else {
      last_end_ = end - until < late_limit ? until : end;
    }
    return passed < milliseconds ? std::uint32_t(passed) : milliseconds;
  }

 private:
  std::int64_t ticks_per_millisecond_;
  std::int64_t last_end_ = 0;  ///< 0: no wait yet
};

}  // namespace tav
