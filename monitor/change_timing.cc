/*
 * Turns news of changes into one number, the milliseconds until a refresh is due. take opens a
 * wait at the first change and adds the needs of later ones; until_refresh weighs gap, quiet, cap
 * and pair against the clock; refreshed closes the wait. The queries only read this state, so
 * asking them moves nothing.
 */
#include "monitor/change_timing.h"

#include <algorithm>

namespace tav {

void ChangeTiming::take(std::uint32_t now, const ChangeWatch::News& news) {
  if (news.changed) {
    if (!waiting_) {
      waiting_ = true;
      first_ms_ = now;
      quiet_ms_ = 0;
      pair_ = false;
    }
    last_ms_ = now;
    if (news.settle == ChangeWatch::News::Settle::pair) {
      pair_ = true;
      pair_ms_ = now;
    }
    using Settle = ChangeWatch::News::Settle;
    const std::uint32_t quiet = news.settle == Settle::pair    ? times_.pair_settle_ms
                                : news.settle == Settle::quiet ? times_.settle_ms
                                                               : 0;
    // The longest need wins: a whole replacement (0) taken after an in-place write (20) still
    // waits for 20.
    quiet_ms_ = std::max(quiet_ms_, quiet);
  }
  if (waiting_) {
    writing_ = news.writing;
  }
}

// pair_ and quiet_ms_ stay as they were: take resets them when the next wait opens.
void ChangeTiming::refreshed(std::uint32_t now, bool showed) {
  waiting_ = false;
  writing_ = false;
  if (showed) {
    showed_ = true;
    shown_ms_ = now;
  }
}

std::uint32_t ChangeTiming::until_gap_ends(std::uint32_t now) const {
  if (!showed_) {
    return 0;
  }
  const std::uint32_t passed = after(shown_ms_, now);
  return passed < times_.minimum_gap_ms ? times_.minimum_gap_ms - passed : 0;
}

std::uint32_t ChangeTiming::settling_for(std::uint32_t now) const {
  const std::uint32_t since_first = after(first_ms_, now);
  // Call this only once the gap has ended, or the subtraction wraps. First change at 100, last
  // shown at 60, gap 50: at 120 this is min(20, 10) = 10.
  return showed_ ? std::min(since_first, after(shown_ms_, now) - times_.minimum_gap_ms)
                 : since_first;
}

std::uint32_t ChangeTiming::until_pair_lands(std::uint32_t now) const {
  if (!pair_) {
    return 0;
  }
  const std::uint32_t since = after(pair_ms_, now);
  const std::uint32_t hold = writing_ ? times_.settle_cap_ms : times_.pair_settle_ms;
  return since < hold ? hold - since : 0;
}

std::uint32_t ChangeTiming::until_refresh(std::uint32_t now) const {
  if (!waiting_) {
    return kNever;
  }
  // The board is looked at again when the gap ends: changes made during it are taken
  // then, as changes of that moment.
  if (const std::uint32_t gap_left = until_gap_ends(now)) {
    return gap_left;
  }
  const std::uint32_t settling = settling_for(now);
  const std::uint32_t cap_left =
      settling < times_.settle_cap_ms ? times_.settle_cap_ms - settling : 0;
  const std::uint32_t quiet = after(last_ms_, now);
  const std::uint32_t settled =
      writing_ ? cap_left : std::min(cap_left, quiet < quiet_ms_ ? quiet_ms_ - quiet : 0);
  // With the default times and no writer, a first change at 0 and a list change at 60 leave at 80
  // no cap but 30 for the pair: 30.
  return std::max(settled, until_pair_lands(now));
}

bool ChangeTiming::wants_news(std::uint32_t now) const {
  return !waiting_ || (until_gap_ends(now) == 0 &&
                       (settling_for(now) < times_.settle_cap_ms || until_pair_lands(now) > 0));
}

}  // namespace tav
