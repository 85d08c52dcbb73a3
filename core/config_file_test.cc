#include "core/config_file.h"

#include <gtest/gtest.h>

#include <string>

#include "core/config_lookup.h"

#include "tests/support/fixture_board.h"

namespace tav {
namespace {

struct Lookup {
  const char* file;
  const char* key;
  std::size_t max_length;
  bool found;
  const char* value;
  // GoogleTest finds this through argument-dependent lookup when it describes a case.
  // PrintToString escapes the line ends, and the cut at 40 characters keeps the long-line rows
  // readable.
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

/// A line whose "DELAY=5" starts at byte `offset`: the tail of a line longer than a
/// piece of the reader's is no line of its own, wherever the piece ends.
std::string long_line(std::size_t offset) {
  // "HIDENAME=" is 9 characters, so an offset of 126 takes 117 fillers. An offset below 9 would
  // wrap round, the type being unsigned.
  return "HIDENAME=" + std::string(offset - 9, 'x') + "DELAY=5\r\n";
}
const std::string kLongLine = long_line(309);
const std::string kLongLines[] = {long_line(126), long_line(127), long_line(128), long_line(254)};
// The 5 at byte 400 must be passed over and the 6 on the next line found: skipping a long line has
// to stop at its end.
const std::string kLongLineThenKey = long_line(400) + "DELAY=6\r\n";

// The byte-order mark stands in a literal of its own because D, E and A are hex digits and would
// be read as part of the \xBF escape before them.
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
  // With its key the line is 259 characters long, while the value's 250 stay within the limit of
  // 255.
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
    EXPECT_EQ(encoding.utf8_text(), c.utf8_text) << c.file.substr(0, 30);
  }
}

// Each line is judged by itself: a file whose lines mix code page 437 and UTF-8 says
// where each kind begins, and lines of plain ASCII count as neither.
TEST(ConfigFileEncoding, CountsTheLinesOfEachKind) {
  FixtureBoard board;
  board.write_file("tavlix.ini",
                   "\xEF\xBB\xBF; Einstellungen f\x81r den Monitor\r\nDELAY=500\r\n"
                   "HIDEUSER=Heinz Kr\xC3\xA4mer\r\nLOGNAME1=J\x81rgen\r\nFAKE=\xE2\x96\xA0");
  const ConfigEncoding encoding =
      read_config_encoding(board.files(), board.path("tavlix.ini").c_str());
  EXPECT_TRUE(encoding.byte_order_mark);
  EXPECT_EQ(encoding.cp437_lines, 2);
  EXPECT_EQ(encoding.first_cp437_line, 1);
  EXPECT_EQ(encoding.utf8_lines, 2);
  EXPECT_EQ(encoding.first_utf8_line, 3);
  EXPECT_TRUE(encoding.mixed());
  EXPECT_FALSE(encoding.utf8_text());
}

// The texts of a file whose lines mix code page 437 and UTF-8 (a starter file with a
// code page 437 comment, a name added by an editor that saves UTF-8) come as code
// page 437 each, whatever the rest of the file is; a path is kept as written.
TEST(ConfigFileTexts, EachLineIsReadAsItIsWritten) {
  FixtureBoard board;
  board.write_file("tavlix.ini",
                   "\xEF\xBB\xBF; f\x81r DOS\r\nHIDEUSER=Heinz Kr\xC3\xA4mer\r\n"
                   "LOGNAME1=J\x81rgen\r\nFAKE=Kr\xC3\xA4mer \x84\r\nLOGFILE1=/b/J\xC3\xBC.log\r\n"
                   "LONG=" +
                       std::string(38, 'a') + "\xC3\xA4\xC3\xA4\r\n");
  FileConfigLookup config(board.files());
  const std::string path = board.path("tavlix.ini");
  const struct {
    const char* key;
    std::size_t max_length;
    std::string text;
  } cases[] = {
      {"HIDEUSER", 39, "Heinz Kr\x84mer"},
      {"LOGNAME1", 39, "J\x81rgen"},
      {"FAKE", 39, "Kr\xC3\xA4mer \x84"},
      {"LONG", 39, std::string(38, 'a') + "\x84"},
      {"LONG", 1, "a"},
  };
  for (const auto& c : cases) {
    Text<128> text;
    EXPECT_TRUE(config.host_config_text(path.c_str(), c.key, text.sink(), c.max_length));
    EXPECT_EQ(text.view(), c.text) << c.key;
  }
  Text<128> value;
  EXPECT_TRUE(config.host_config_value(path.c_str(), "LOGFILE1", value.sink(), 60));
  EXPECT_EQ(value.view(), "/b/J\xC3\xBC.log");
}

TEST(ConfigFileMissing, MissingFileFindsNothing) {
  FixtureBoard board;
  Text<16> value;
  EXPECT_FALSE(find_config_value(board.files(), board.path("tavlix.ini").c_str(), "DELAY",
                                 value.sink(), 10));
}

}  // namespace
}  // namespace tav
