/*
 * Decides from one answer, the number of tries and the time spent whether a message is delivered,
 * tried again or given up. It keeps no state, so the caller must count the tries and measure the
 * time.
 */
#include "web/notify/retry_policy.h"

#include <algorithm>

namespace tav::notify {

std::string answer_text(const Answer& answer) {
  if (answer.status == 0) {
    return "no answer: " + answer.error;
  }
  std::string text = std::to_string(answer.status);
  if (answer.retry_after) {
    text += " (Retry-After " + std::to_string(*answer.retry_after) + " s)";
  }
  return text;
}

RetryStep RetryPolicy::after(const Answer& answer, int tries,
                             std::chrono::milliseconds elapsed) const {
  using std::chrono::milliseconds;
  if (answer.status >= 200 && answer.status < 300) {
    return {RetryStep::delivered, milliseconds(0)};
  }
  milliseconds wait{0};
  if (answer.status == 429) {
    // The server's number is held to the retry bound first: seconds in a long could
    // overflow as milliseconds.
    const long most = long(std::chrono::duration_cast<std::chrono::seconds>(retry_for).count()) + 1;
    // With a bound of 120 s, most is 121, so a larger Retry-After becomes 121 s and fails the time
    // check below. A negative one becomes 0.
    wait = answer.retry_after ? milliseconds(std::clamp(*answer.retry_after, 0L, most) * 1000)
                              : first_wait;
  } else if (answer.status == 0 || answer.status >= 500) {
    wait = first_wait;
    // Try 3 doubles twice, from 1 s to 4 s; try 6 reaches 32 s and is cut to 30.
    for (int doubled = 1; doubled < tries && wait < longest_wait; ++doubled) {
      wait *= 2;
    }
    wait = std::min(wait, longest_wait);
  } else {
    return {RetryStep::give_up, milliseconds(0)};
  }
  // A wait that would end exactly at the bound is given up too.
  if (elapsed + wait >= retry_for) {
    return {RetryStep::give_up, milliseconds(0)};
  }
  return {RetryStep::retry, wait};
}

}  // namespace tav::notify
