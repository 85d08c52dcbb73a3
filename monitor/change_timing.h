// When a change the watch reported is shown: after the board has been quiet for a
// settle time, so that the files one caller's action writes (the on-line list, then
// the activity file a few milliseconds later) land in one refresh and a new name never
// flashes beside the last caller's activity; at the latest a cap after the change was
// seen (or after the gap below ended), so that a board that never falls quiet still
// shows its changes; and never sooner than a minimum gap after the last refresh that
// flashed a change, so that each flash ends and a busy board does not flash without
// pause. The DELAY refreshes go on beside it.
//
// Times are the monitor loop's count of milliseconds, which wraps; every comparison is
// of differences.
#pragma once

#include <cstdint>
#include <limits>

#include "core/change_watch.h"

namespace tav {

struct ChangeTimes {
  /// Quiet after the last change before it is shown. A caller's action writes its
  /// files within a few milliseconds of each other (a writer takes about 2 ms from
  /// its start to its rename); a writer's temporary keeps the board unsettled while
  /// its replacement is under way.
  std::uint32_t settle_ms = 20;
  /// The longest a seen change waits for the board to fall quiet.
  std::uint32_t settle_cap_ms = 250;
  /// The least time from a refresh that flashed to a refresh for a change: a flash
  /// lasts 300 ms.
  std::uint32_t minimum_gap_ms = 1000;
};

class ChangeTiming {
 public:
  explicit ChangeTiming(const ChangeTimes& times = {}) : times_(times) {}

  /// No refresh is due for a change.
  static constexpr std::uint32_t kNever = std::numeric_limits<std::uint32_t>::max();

  /// Takes the news that arrived by `now`.
  void take(std::uint32_t now, const ChangeWatch::News& news);
  /// A refresh began at `now`: it showed every change taken so far; `flashed`: a
  /// field changed on screen, and the minimum gap counts from it.
  void refreshed(std::uint32_t now, bool flashed);
  /// Milliseconds from `now` until a refresh for the changes taken is due: 0 when
  /// due, kNever when none waits.
  std::uint32_t until_refresh(std::uint32_t now) const;
  /// Whether news arriving now could move that refresh: not while a change waits out
  /// the minimum gap (it is known already) or its cap has passed.
  bool wants_news(std::uint32_t now) const;

 private:
  /// Milliseconds from `since` to `now`.
  static std::uint32_t after(std::uint32_t since, std::uint32_t now) { return now - since; }
  /// Milliseconds from `now` until the minimum gap since the last flash has passed.
  std::uint32_t until_gap_ends(std::uint32_t now) const;
  /// Milliseconds the changes taken have been settling at `now`, once the gap has
  /// passed: since the first of them, or since the gap ended when that is later.
  std::uint32_t settling_for(std::uint32_t now) const;

  ChangeTimes times_;
  bool waiting_ = false;        ///< a change was taken and not yet shown
  bool writing_ = false;        ///< a writer's replacement was under way at the last news
  std::uint32_t first_ms_ = 0;  ///< when the first change not yet shown was taken
  std::uint32_t last_ms_ = 0;   ///< when the last change was taken
  bool flashed_ = false;        ///< a refresh has flashed a change
  std::uint32_t flash_ms_ = 0;  ///< when the last refresh that flashed began
};

}  // namespace tav
