/*
 * Runs tails through CommandTail and compares the arguments behind argument 0, first for the
 * quoting rules and then for the limits on count and room.
 */
#include "core/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav {
namespace {

std::vector<std::string> split(std::string_view tail) {
  CommandTail line("TAVFAKE.COM", tail);
  std::vector<std::string> arguments;
  for (int i = 1; i < line.count(); ++i) {
    arguments.push_back(line.arguments()[i]);
  }
  // Checked for each tail, together with the closing null below, so that no split can disturb the
  // program name or the end of the list.
  EXPECT_STREQ(line.arguments()[0], "TAVFAKE.COM");
  EXPECT_EQ(line.arguments()[line.count()], nullptr);
  return arguments;
}

struct SplitCase {
  const char* tail;
  std::vector<std::string> arguments;
};

TEST(CommandTailTest, SplitsAsTheToolExpects) {
  const SplitCase cases[] = {
      {"", {}},
      {" \t ", {}},
      {"3 Guest Reading the news", {"3", "Guest", "Reading", "the", "news"}},
      {"  3 \t Guest\t\tReading   news  ", {"3", "Guest", "Reading", "news"}},
      {"3 \"Ann Other\" Reading", {"3", "Ann Other", "Reading"}},
      {"3 \"  two  blanks \" x", {"3", "  two  blanks ", "x"}},
      {"\"\" x", {"", "x"}},
      {"\"unclosed quote runs on", {"unclosed quote runs on"}},
      {"\"Ann\"Other", {"Ann", "Other"}},
      {"say\\\"hi\\\"", {"say\"hi\""}},
      {"\"a \\\"quoted\\\" word\"", {"a \"quoted\" word"}},
      {"\"C:\\\\PB\\\\\" next", {"C:\\PB\\", "next"}},
      {"C:\\\\PB\\ x", {"C:\\\\PB\\", "x"}},
      {"mid\"quote stays", {"mid\"quote", "stays"}},
      {"ends at\rthe CR", {"ends", "at"}},
      {"\x84\xE1 \xFE", {"\x84\xE1", "\xFE"}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(split(c.tail), c.arguments);
  }
}

TEST(CommandTailTest, ArgumentsBeyondTheRoomAreDroppedWhole) {
  std::string many;
  for (int i = 0; i < 100; ++i) {
    many += "w ";
  }
  // The 80 kept include the program name, so 79 of the 100 words remain. They take 12 + 79 x 2 =
  // 170 bytes, so the count is the limit met here, not the room.
  EXPECT_EQ(split(many).size(), std::size_t(CommandTail::kMaxArguments - 1));

  // With 512 characters it can't fit even in an empty buffer. "after" would fit, but must be
  // dropped as well.
  const std::string long_word(CommandTail::kRoom, 'x');
  EXPECT_EQ(split("first " + long_word + " after"), std::vector<std::string>{"first"});
}

}  // namespace
}  // namespace tav
