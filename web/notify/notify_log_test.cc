// A log line made from outside text (a webhook server's answer, a command's output)
// shows what it can and can start nothing on the terminal it reaches.
#include "web/notify/notify_log.h"

#include <gtest/gtest.h>

namespace tav::notify {
namespace {

TEST(LogSafe, KeepsTextAndTurnsEveryControlAndStrayByteIntoAQuestionMark) {
  const struct {
    std::string text;
    std::size_t most;
    std::string logged;
  } cases[] = {
      {"try later", 120, "try later"},
      {"Gr\u00fc\u00dfe \u2014 \u263a", 120, "Gr\u00fc\u00dfe \u2014 \u263a"},
      {"a\tb\r\nc\x1b[2Jd\x7f", 120, "a?b??c?[2Jd?"},
      {"raw \x9b"
       "2J",
       120, "raw ?2J"},  // an 8-bit CSI
      {"coded \xc2\x9b"
       "2J",
       120, "coded ?2J"},               // U+009B in UTF-8
      {"cut \xe2\x82", 120, "cut ??"},  // a sequence cut short
      {std::string("nul\0x", 5), 120, "nul?x"},
      {"abcdef", 4, "abcd"},
      {"ab\u00fc", 3, "ab"},  // never half a character
  };
  for (const auto& c : cases) {
    EXPECT_EQ(log_safe(c.text, c.most), c.logged) << c.text;
  }
}

}  // namespace
}  // namespace tav::notify
