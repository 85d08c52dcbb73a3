/*
 * Ties a change watch to the refresh timing: wait() decides whether news may end the coming wait,
 * waited() passes the news on to the timing, and due() answers from it.
 */
#include "monitor/watched_refresh.h"

#include <algorithm>

namespace tav {

bool WatchedRefresh::due(std::uint32_t now) {
  return watch_.watching() && timing_.until_refresh(now) == 0;
}

void WatchedRefresh::refreshed(std::uint32_t now, bool at_delay, bool flashed) {
  if (at_delay) {
    watch_.set_up_again();
  }
  timing_.refreshed(now, flashed);
}

std::uint32_t WatchedRefresh::wait(std::uint32_t now, std::uint32_t longest) {
  if (!watch_.watching()) {
    watch_.wake_on_news(false);
    return longest;
  }
  watch_.wake_on_news(timing_.wants_news(now));
  // std::clamp needs its lower bound not above its upper one, so a `longest` of 0 is raised to 1.
  return std::clamp<std::uint32_t>(timing_.until_refresh(now), 1,
                                   std::max<std::uint32_t>(longest, 1));
}

void WatchedRefresh::waited(std::uint32_t now) {
  timing_.take(now, watch_.take_news());
}

}  // namespace tav
