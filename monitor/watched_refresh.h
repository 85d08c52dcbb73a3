// The monitor loop's pacing by a change watch. The loop asks, at each pass, whether a
// refresh is due for a change, tells when a refresh begins, and lets the pacing
// shorten its wait and ask the host's wait to end on news; a platform without a watch
// (DOS), or WATCH=0, gives the loop none and it keeps the plain DELAY timing. The loop
// sees only the interface, so a program without a watch carries none of its code.
#pragma once

#include <cstdint>

#include "core/change_watch.h"
#include "monitor/change_timing.h"
#include "monitor/screen.h"

namespace tav {

class ChangeRefresh {
 public:
  virtual ~ChangeRefresh() = default;
  /// True when a refresh for a change is due at `now` (the loop's milliseconds).
  virtual bool due(std::uint32_t now) = 0;
  /// A refresh that began at `now` has ended; `at_delay`: DELAY brought it, and a
  /// watch that was lost or never set up is tried again; `flashed`: a field changed.
  virtual void refreshed(std::uint32_t now, bool at_delay, bool flashed) = 0;
  /// The loop's next wait from `now`: at most `longest`, at least 1.
  virtual std::uint32_t wait(std::uint32_t now, std::uint32_t longest) = 0;
  /// The wait ended at `now`.
  virtual void waited(std::uint32_t now) = 0;
};

/// The terminal's change times: no gap between refreshes for changes beyond the
/// flash, which a refresh that changed a field waits out.
inline constexpr ChangeTimes kTerminalChangeTimes{.minimum_gap_ms = Screen::kFlashMs};

/// The pacing of ChangeTiming on the news of `watch`; DELAY alone while the watch is
/// not watching.
class WatchedRefresh final : public ChangeRefresh {
 public:
  explicit WatchedRefresh(ChangeWatch& watch, const ChangeTimes& times = kTerminalChangeTimes)
      : watch_(watch), timing_(times) {}
  /// No wait ends on news any more.
  ~WatchedRefresh() override { watch_.wake_on_news(false); }
  WatchedRefresh(const WatchedRefresh&) = delete;
  WatchedRefresh& operator=(const WatchedRefresh&) = delete;

  bool due(std::uint32_t now) override;
  void refreshed(std::uint32_t now, bool at_delay, bool flashed) override;
  std::uint32_t wait(std::uint32_t now, std::uint32_t longest) override;
  void waited(std::uint32_t now) override;

 private:
  ChangeWatch& watch_;
  ChangeTiming timing_;
};

}  // namespace tav
