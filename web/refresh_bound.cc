/*
 * A token bucket counted in thousandths of a refresh; the credit is worked out on demand from the
 * last take, so no timer fills it.
 */
#include "web/refresh_bound.h"

#include <algorithm>

namespace tav::web {

std::uint64_t RefreshBound::credit_at(std::uint32_t now) const {
  const std::uint64_t full = std::uint64_t(burst_) * 1000;
  if (!started_) {
    return full;
  }
  // Unsigned subtraction stays right across a wrap of the count. At a period of 1000, 10 ms earn
  // 10.
  const std::uint64_t earned = std::uint64_t(now - since_) * 1000 / std::max(period_ms_, 1u);
  return std::min(full, credit_ + earned);
}

std::uint32_t RefreshBound::until_allowed(std::uint32_t now) const {
  const std::uint64_t credit = credit_at(now);
  if (credit >= 1000) {
    return 0;
  }
  // Rounded up, so that the refresh is allowed when the wait ends.
  return std::uint32_t(((1000 - credit) * period_ms_ + 999) / 1000);
}

void RefreshBound::take(std::uint32_t now) {
  // A refresh taken early leaves zero credit, never an underflow.
  credit_ = credit_at(now) - std::min<std::uint64_t>(credit_at(now), 1000);
  since_ = now;
  started_ = true;
}

void RefreshBound::give_back() {
  credit_ = std::min<std::uint64_t>(credit_ + 1000, std::uint64_t(burst_) * 1000);
}

}  // namespace tav::web
