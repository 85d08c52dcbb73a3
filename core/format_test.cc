/*
 * Compares the formatter with the C library's printf, format by format, and checks its cut at the
 * room of the text. Both helpers take the same arguments and return strings, so a difference shows
 * as two texts side by side.
 */
#include "core/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

namespace tav {
namespace {

/// What the C library's printf makes of `format` with `values`.
template <class... Values>
std::string printf_of(const char* format, Values... values) {
  char text[128];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

/// What format_text makes of it.
template <class... Values>
std::string ours_of(const char* format, Values... values) {
  Text<128> text;
  format_text(text.sink(), format, values...);
  return std::string(text.view());
}

// The arguments are expanded twice, once for each formatter, so they must have no side effects.
// Their source text is added to a failure.
#define EXPECT_LIKE_PRINTF(...) \
  EXPECT_EQ(ours_of(__VA_ARGS__), printf_of(__VA_ARGS__)) << #__VA_ARGS__

// The conversions the suite's messages, screen and helpers use, each at its edges.
TEST(FormatTest, WritesWhatPrintfWritesForTheSuitesFormats) {
  EXPECT_LIKE_PRINTF("%s|%s", "Anna", "");
  EXPECT_LIKE_PRINTF("[%-20s]", "Anna Berger");
  EXPECT_LIKE_PRINTF("[%-20s]", "a name longer than twenty characters");
  // 100 and -100 overflow the two-column fields, -7 fills one exactly, and INT_MIN tests the
  // negation.
  for (int value : {0, 7, -7, 42, 99, 100, -100, 32767, -32768, INT_MAX, INT_MIN}) {
    EXPECT_LIKE_PRINTF("%d %2d %02d", value, value, value);
  }
  for (long value : {0L, 1L, -1L, 2147483647L, -2147483647L}) {
    EXPECT_LIKE_PRINTF("%ld", value);
  }
  for (unsigned value : {0u, 1u, 65535u, 4294967295u}) {
    EXPECT_LIKE_PRINTF("%u %04x", value, value);
  }
  EXPECT_LIKE_PRINTF("%lu", 4294967295ul);
  EXPECT_LIKE_PRINTF("%c%c", 'A', '\x84');
  EXPECT_LIKE_PRINTF("100%% of %d", 3);
  EXPECT_LIKE_PRINTF("%02d:%02d:%02d", 3, 40, 0);
}

TEST(FormatTest, CutsAtTheRoomOfItsText) {
  // Room 8 holds 7 characters and the terminator, hence "Anna an". Appending to the full text then
  // changes nothing.
  Text<8> text;
  format_text(text.sink(), "%s and %d", "Anna", 12345);
  EXPECT_EQ(text.view(), "Anna an");
  append_formatted(text.sink(), "%d", 9);
  EXPECT_EQ(text.view(), "Anna an");
}

}  // namespace
}  // namespace tav
