// How often tavweb refreshes for changes: a page has no flash to let end, so a change
// is read as soon as the board has settled, and only a busy board meets a bound: a
// bucket of refreshes that fills at a steady rate up to a small burst. A board that
// changes now and then never waits; one that changes all the time is refreshed at
// the steady rate, as the monitor refreshes it.
//
// Times are milliseconds of a wrapping count, as the change timing's.
#pragma once

#include <cstdint>

namespace tav::web {

class RefreshBound {
 public:
  /// One refresh every `period_ms` on average, at most `burst` at once.
  explicit RefreshBound(std::uint32_t period_ms = 1000, std::uint32_t burst = 2)
      : period_ms_(period_ms), burst_(burst) {}

  /// Milliseconds from `now` until a refresh may begin: 0 when one may now.
  std::uint32_t until_allowed(std::uint32_t now) const;
  /// A refresh begins at `now`.
  void take(std::uint32_t now);
  /// The refresh last begun showed nothing new (a writer was still at work when the
  /// settle's cap ran out): it does not count.
  void give_back();

 private:
  /// The refreshes allowed at `now`, in thousandths of one.
  std::uint64_t credit_at(std::uint32_t now) const;

  std::uint32_t period_ms_;
  std::uint32_t burst_;
  std::uint64_t credit_ = 0;  ///< at `since_`, in thousandths of a refresh
  std::uint32_t since_ = 0;
  bool started_ = false;  ///< nothing taken yet: the bucket is full
};

}  // namespace tav::web
