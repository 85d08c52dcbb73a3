#include "web/refresh_bound.h"

#include <gtest/gtest.h>

namespace tav::web {
namespace {

// A change now and then never waits; changes without end are let through at the
// steady rate once the burst is spent; a refresh that showed nothing does not count;
// times wrap as the loop's count does.
TEST(RefreshBound, LetsABurstThroughThenTheSteadyRate) {
  for (const std::uint32_t start : {0u, 0xFFFFFF00u}) {
    RefreshBound bound(1000, 2);
    EXPECT_EQ(bound.until_allowed(start), 0u);
    bound.take(start);
    EXPECT_EQ(bound.until_allowed(start + 10), 0u) << "the burst";
    bound.take(start + 10);
    EXPECT_EQ(bound.until_allowed(start + 20), 980u);
    EXPECT_EQ(bound.until_allowed(start + 1010), 0u);
    bound.take(start + 1010);
    EXPECT_EQ(bound.until_allowed(start + 1010), 990u);

    bound.take(start + 2010);
    bound.give_back();  // it showed nothing
    EXPECT_EQ(bound.until_allowed(start + 2010), 0u);

    for (std::uint32_t at = start + 3000; at != start + 3000 + 10 * 1000; at += 1000) {
      EXPECT_EQ(bound.until_allowed(at), 0u) << "one a second never waits";
      bound.take(at);
    }
  }
}

}  // namespace
}  // namespace tav::web
