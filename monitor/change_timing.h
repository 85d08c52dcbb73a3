// When a change the watch reported is shown. A writer's completed replacement of an
// activity file (its temporary renamed onto it) is whole and is shown at once. A file
// written in place may be caught half written, and an on-line list change may have
// the new caller's activity file follow it within tens of milliseconds: those wait
// until the board has been quiet for a settle time, so that a new name never shows
// beside the last caller's activity; a writer's temporary keeps the board unsettled
// until it is renamed. A board that never falls quiet (a file written in place
// thousands of times a second) still shows its changes a cap after the first was seen
// (or after the gap below ended), a cap short enough that a change elsewhere on such a
// board still shows at once to the eye; an on-line list change even then waits its
// own pair settle, and its caller's writer, so that the pair lands whole. And no refresh for a
// change comes sooner than a minimum gap after the last refresh that showed one: on the terminal
// the length of its flash, which the refresh waits out anyway; on the web a bound of refreshes per
// second on a busy board. The DELAY refreshes go on beside it.
//
// Times are the loop's count of milliseconds, which wraps; every comparison is of
// differences.
#pragma once

#include <cstdint>
#include <limits>

#include "core/change_watch.h"

namespace tav {

struct ChangeTimes {
  /// Quiet after a file written in place before it is shown: a DOS-style writer
  /// empties the file and writes it again within a few milliseconds.
  std::uint32_t settle_ms = 20;
  /// Quiet after an on-line list change before it is shown. The host writes the list
  /// as a caller logs on and the caller's first activity follows from a writer, which
  /// makes its temporary 2 to 9 ms after its start; a writer started up to 40 ms
  /// after the list still lands in the same refresh.
  std::uint32_t pair_settle_ms = 50;
  /// The longest a seen change waits for the board to fall quiet; at least
  /// pair_settle_ms, which an on-line list change waits even past it.
  std::uint32_t settle_cap_ms = 80;
  /// The least time from a refresh that showed a change to a refresh for a change.
  std::uint32_t minimum_gap_ms = 0;
};

class ChangeTiming {
 public:
  explicit ChangeTiming(const ChangeTimes& times = {}) : times_(times) {}

  /// No refresh is due for a change.
  static constexpr std::uint32_t kNever = std::numeric_limits<std::uint32_t>::max();

  /// Takes the news that arrived by `now`.
  void take(std::uint32_t now, const ChangeWatch::News& news);
  /// A refresh began at `now`: it showed every change taken so far; `showed`: a field
  /// changed, and the minimum gap counts from it.
  void refreshed(std::uint32_t now, bool showed);
  /// Milliseconds from `now` until a refresh for the changes taken is due: 0 when
  /// due, kNever when none waits.
  std::uint32_t until_refresh(std::uint32_t now) const;
  /// Whether news arriving now could move that refresh: not while a change waits out
  /// the minimum gap (it is known already) or its cap has passed.
  bool wants_news(std::uint32_t now) const;

 private:
  /// Milliseconds from `since` to `now`.
  static std::uint32_t after(std::uint32_t since, std::uint32_t now) { return now - since; }
  /// Milliseconds from `now` until the minimum gap since the last change shown has
  /// passed.
  std::uint32_t until_gap_ends(std::uint32_t now) const;
  /// Milliseconds the changes taken have been settling at `now`, once the gap has
  /// passed: since the first of them, or since the gap ended when that is later.
  std::uint32_t settling_for(std::uint32_t now) const;
  /// Milliseconds from `now` until a waiting on-line list change may be shown on a
  /// board that never falls quiet: its pair settle after it, and while a writer's
  /// temporary is there, the cap after it.
  std::uint32_t until_pair_lands(std::uint32_t now) const;

  ChangeTimes times_;
  bool waiting_ = false;        ///< a change was taken and not yet shown
  bool writing_ = false;        ///< a writer's replacement was under way at the last news
  std::uint32_t quiet_ms_ = 0;  ///< the quiet the changes not yet shown need
  std::uint32_t first_ms_ = 0;  ///< when the first change not yet shown was taken
  std::uint32_t last_ms_ = 0;   ///< when the last change was taken
  bool pair_ = false;           ///< an on-line list change is among them
  std::uint32_t pair_ms_ = 0;   ///< when the last on-line list change was taken
  bool showed_ = false;         ///< a refresh has shown a change
  std::uint32_t shown_ms_ = 0;  ///< when the last refresh that showed one began
};

}  // namespace tav
