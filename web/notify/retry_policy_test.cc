/*
 * Checks the default retry policy with a table of answers, each with the step and wait expected,
 * and then the text made of an answer for the log. Each row is independent, as the policy
 * remembers nothing between calls.
 */
#include "web/notify/retry_policy.h"

#include <gtest/gtest.h>

namespace tav::notify {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(RetryPolicy, RetriesServerErrorsAndRateLimitsForABoundedTime) {
  const RetryPolicy policy;  // 2 min, first wait 1 s, at most 30 s
  struct Case {
    long status;
    std::optional<long> retry_after;
    int tries;
    milliseconds elapsed;
    RetryStep::Outcome outcome;
    milliseconds wait;
  };
  // The 502 at try 9 has its wait capped at 30 s, and 60 + 30 stays under 120. The 500 at 100 s
  // would wait as long and end at 130, so it is given up. A Retry-After of 300 cannot fit either,
  // even at the first try.
  const Case cases[] = {
      {204, {}, 1, seconds(0), RetryStep::delivered, seconds(0)},
      {200, {}, 3, seconds(50), RetryStep::delivered, seconds(0)},
      {500, {}, 1, seconds(0), RetryStep::retry, seconds(1)},
      {503, {}, 3, seconds(3), RetryStep::retry, seconds(4)},
      {502, {}, 9, seconds(60), RetryStep::retry, seconds(30)},
      {0, {}, 2, seconds(10), RetryStep::retry, seconds(2)},
      {500, {}, 9, seconds(100), RetryStep::give_up, seconds(0)},
      {429, 7L, 1, seconds(0), RetryStep::retry, seconds(7)},
      {429, {}, 1, seconds(0), RetryStep::retry, seconds(1)},
      {429, 300L, 1, seconds(0), RetryStep::give_up, seconds(0)},
      {429, 9223372036854775807L, 1, seconds(0), RetryStep::give_up, seconds(0)},  // no overflow
      {404, {}, 1, seconds(0), RetryStep::give_up, seconds(0)},
      {401, {}, 1, seconds(0), RetryStep::give_up, seconds(0)},
      {301, {}, 1, seconds(0), RetryStep::give_up, seconds(0)},
  };
  for (const Case& c : cases) {
    const RetryStep step = policy.after({c.status, c.retry_after, "", ""}, c.tries, c.elapsed);
    EXPECT_EQ(step.outcome, c.outcome) << c.status << " try " << c.tries;
    // Delivered and given-up steps must carry a zero wait as well.
    EXPECT_EQ(step.wait, c.wait) << c.status << " try " << c.tries;
  }
  EXPECT_EQ(answer_text({429, 7L, "", ""}), "429 (Retry-After 7 s)");
  EXPECT_EQ(answer_text({0, {}, "Connection refused", ""}), "no answer: Connection refused");
}

}  // namespace
}  // namespace tav::notify
