// What a webhook sender does after each answer: done, try again after a wait, or give
// up. Server errors (5xx) and no answer at all are tried again with a doubling wait; a
// 429 after the Retry-After it asks for; each for a bounded time from the first try,
// after which the message is given up (and logged). Any other answer is final: a 4xx
// says the request itself is wrong, and trying it again cannot mend that.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace tav::notify {

/// What one POST brought back.
struct Answer {
  long status = 0;                  ///< the HTTP status; 0 when there was no answer
  std::optional<long> retry_after;  ///< seconds, from a Retry-After header
  std::string error;                ///< why there was no answer
  std::string excerpt;              ///< the start of the body, for the log
};

/// "204", "429 (Retry-After 7 s)", "no answer: Connection refused".
std::string answer_text(const Answer& answer);

struct RetryStep {
  enum Outcome { delivered, retry, give_up } outcome = give_up;
  std::chrono::milliseconds wait{0};  ///< before the next try, with retry
};

struct RetryPolicy {
  std::chrono::milliseconds retry_for{std::chrono::minutes(2)};
  std::chrono::milliseconds first_wait{std::chrono::seconds(1)};
  std::chrono::milliseconds longest_wait{std::chrono::seconds(30)};

  /// The step after `answer` to try number `tries` (1 for the first), `elapsed` after
  /// the first began.
  RetryStep after(const Answer& answer, int tries, std::chrono::milliseconds elapsed) const;
};

}  // namespace tav::notify
