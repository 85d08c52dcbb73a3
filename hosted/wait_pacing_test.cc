// The pacing of the waits between refreshes: a wait on time or a little late keeps
// the beat, one late for long starts afresh, one that ended early keeps the parts of
// a millisecond it did not count, on a clock in nanoseconds as in milliseconds.
#include "hosted/wait_pacing.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

constexpr std::int64_t kMs = 1'000'000;  // nanoseconds

TEST(WaitPacing, AWaitCountsFromTheBeatUnlessItEndedLateForLong) {
  const struct {
    const char* name;
    std::int64_t end;  // of a 1000 ms wait from 0, in ns
    std::uint32_t counted;
    std::int64_t next_since;
  } cases[] = {
      {"on time", 1000 * kMs, 1000, 1000 * kMs},
      {"a little late", 1000 * kMs + 5 * kMs, 1000, 1000 * kMs},
      {"late for long", 1000 * kMs + 20 * kMs, 1000, 1020 * kMs},
      {"early, parts of a millisecond kept", 400 * kMs + kMs / 2, 400, 400 * kMs},
  };
  for (const auto& c : cases) {
    WaitPacing pacing(kMs);
    const std::int64_t since = pacing.since(0);
    ASSERT_EQ(pacing.deadline(since, 1000), 1000 * kMs);
    EXPECT_EQ(pacing.ended(since, 1000, c.end), c.counted) << c.name;
    EXPECT_EQ(pacing.since(5000 * kMs), c.next_since) << c.name;
  }
}

TEST(WaitPacing, TheFirstWaitCountsFromNowAndMillisecondsWorkTheSame) {
  WaitPacing pacing(1);
  EXPECT_EQ(pacing.since(70), 70);
  EXPECT_EQ(pacing.ended(70, 200, 271), 200);  // 1 ms late: on the beat
  EXPECT_EQ(pacing.since(300), 270);
  EXPECT_EQ(pacing.ended(270, 200, 350), 80);  // woken early by a key
  EXPECT_EQ(pacing.since(360), 350);
}

}  // namespace
}  // namespace tav
