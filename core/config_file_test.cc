#include "core/config_file.h"

#include <gtest/gtest.h>

#include "tests/fixture_board.h"

namespace tav {
namespace {

struct Lookup {
  const char* file;
  const char* key;
  std::size_t max_length;
  bool found;
  const char* value;
  friend void PrintTo(const Lookup& lookup, std::ostream* out) {
    *out << lookup.key << " in "
         << ::testing::PrintToString(std::string(lookup.file).substr(0, 40));
  }
};

class ConfigFileTest : public ::testing::TestWithParam<Lookup> {};

TEST_P(ConfigFileTest, FindsValue) {
  const Lookup& lookup = GetParam();
  FixtureBoard board;
  board.write_file("tavlix.ini", lookup.file);
  Text<256> value("untouched");
  const bool found = find_config_value(board.files(), board.path("tavlix.ini").c_str(), lookup.key,
                                       value.sink(), lookup.max_length);
  EXPECT_EQ(found, lookup.found);
  EXPECT_EQ(value.view(), lookup.value);
}

// Where a line starts, as the reader tells it, reads that line alone: a look-up that
// goes to the first entry with the key finds what a look-up from the top finds (the
// DOS monitor's index of its settings file goes there).
TEST_P(ConfigFileTest, EachEntryIsReadAgainFromWhereItStarts) {
  const Lookup& lookup = GetParam();
  FixtureBoard board;
  board.write_file("tavlix.ini", lookup.file);
  const std::string path = board.path("tavlix.ini");
  ConfigReader through(board.files(), path.c_str());
  ConfigLine line;
  bool entry = false;
  while (!entry && through.next(line)) {
    entry = line.kind == ConfigLine::Kind::entry && equals_ignoring_case(line.key, lookup.key);
  }
  EXPECT_EQ(entry, lookup.found);
  if (entry) {
    // The same reader, which has read on to there: what it read counts no more.
    through.start_at(line.start);
    Text<256> value("untouched");
    EXPECT_TRUE(through.find_value(lookup.key, value.sink(), lookup.max_length, 1));
    EXPECT_EQ(value.view(), lookup.value);
  }
}

/// A line whose "DELAY=5" starts at byte `offset`: the tail of a line longer than a
/// piece of the reader's is no line of its own, wherever the piece ends.
std::string long_line(std::size_t offset) {
  return "HIDENAME=" + std::string(offset - 9, 'x') + "DELAY=5\r\n";
}
const std::string kLongLine = long_line(309);
const std::string kLongLines[] = {long_line(126), long_line(127), long_line(128), long_line(254)};
const std::string kLongLineThenKey = long_line(400) + "DELAY=6\r\n";

INSTANTIATE_TEST_SUITE_P(
    Syntax, ConfigFileTest,
    ::testing::Values(Lookup{"DELAY=500\r\n", "DELAY", 10, true, "500"},
                      Lookup{"delay = 500\n", "DELAY", 10, true, "500"},
                      Lookup{"  Delay\t=\t500\r\n", "DELAY", 10, true, "500"},
                      Lookup{"; DELAY=1\r\n# DELAY=2\r\n\r\nDELAY=3\r\n", "DELAY", 10, true, "3"},
                      Lookup{"DELAY=1\r\nDELAY=2\r\n", "DELAY", 10, true, "1"},
                      Lookup{"LOGMSG1=Online; %l # kept\r\n", "LOGMSG1", 79, true,
                             "Online; %l # kept"},
                      Lookup{"HIDENAME=Sysop\r\n", "HIDENAME", 3, true, "Sys"},
                      Lookup{"HIDENAME=\r\n", "HIDENAME", 39, true, ""},
                      Lookup{"NODEX1=5\r\n", "NODEX", 3, false, "untouched"},
                      Lookup{"NODEX=5\r\n", "NODEX1", 3, false, "untouched"},
                      Lookup{"DELAY 500\r\n", "DELAY", 10, false, "untouched"},
                      Lookup{"\xEF\xBB\xBF"
                             "DELAY=7\r\n",
                             "DELAY", 10, true, "7"},
                      Lookup{"X=1\r\n\xEF\xBB\xBF"
                             "DELAY=7\r\n",
                             "DELAY", 10, false, "untouched"},
                      Lookup{kLongLine.c_str(), "DELAY", 10, false, "untouched"},
                      Lookup{kLongLines[0].c_str(), "DELAY", 10, false, "untouched"},
                      Lookup{kLongLines[1].c_str(), "DELAY", 10, false, "untouched"},
                      Lookup{kLongLines[2].c_str(), "DELAY", 10, false, "untouched"},
                      Lookup{kLongLines[3].c_str(), "DELAY", 10, false, "untouched"},
                      Lookup{kLongLineThenKey.c_str(), "DELAY", 10, true, "6"}));

TEST(ConfigFileLongValue, ValueLongerThanOnePieceIsReadWhole) {
  FixtureBoard board;
  const std::string path(250, 'p');
  board.write_file("tavlix.ini", "LOGFILE1=" + path + "\r\nX=1\r\n");
  Text<256> value;
  ASSERT_TRUE(find_config_value(board.files(), board.path("tavlix.ini").c_str(), "LOGFILE1",
                                value.sink(), 255));
  EXPECT_EQ(value.view(), path);
}

// UTF-8 is told by a byte-order mark, or by well-formed UTF-8 with a character of more
// than one byte; code page 437 text with accents is not well-formed UTF-8.
TEST(ConfigFileEncoding, TellsUtf8FromCodePage437) {
  struct Case {
    std::string file;
    bool byte_order_mark;
    bool utf8_text;
  };
  const std::string long_ascii(TextFileReader::kBlockSize - 1, 'x');
  const Case cases[] = {
      {"HIDEUSER=Heinz\r\n", false, false},
      {"HIDEUSER=Heinz Kr\x84mer\r\n", false, false},
      {"HIDEUSER=Heinz Kr\xC3\xA4mer\r\n", false, true},
      {"\xEF\xBB\xBFHIDEUSER=Heinz\r\n", true, false},
      {"A=\xC3\xA4 \x84\r\n", false, false},
      {"A=\xC3", false, false},
      {"A=\xC0\x80", false, false},  // an overlong form
      // A character cut by the end of a block is read whole.
      {long_ascii + "\xE2\x96\xA0", false, true},
  };
  for (const Case& c : cases) {
    FixtureBoard board;
    board.write_file("tavlix.ini", c.file);
    const ConfigEncoding encoding =
        read_config_encoding(board.files(), board.path("tavlix.ini").c_str());
    EXPECT_TRUE(encoding.opened);
    EXPECT_EQ(encoding.byte_order_mark, c.byte_order_mark) << c.file.substr(0, 30);
    EXPECT_EQ(encoding.utf8_text, c.utf8_text) << c.file.substr(0, 30);
  }
}

TEST(ConfigFileMissing, MissingFileFindsNothing) {
  FixtureBoard board;
  Text<16> value;
  EXPECT_FALSE(find_config_value(board.files(), board.path("tavlix.ini").c_str(), "DELAY",
                                 value.sink(), 10));
}

}  // namespace
}  // namespace tav
