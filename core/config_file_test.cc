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

const std::string kLongLine = "HIDENAME=" + std::string(300, 'x') + "DELAY=5\r\n";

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
                      Lookup{kLongLine.c_str(), "DELAY", 10, false, "untouched"}));

TEST(ConfigFileLongValue, ValueLongerThanOnePieceIsReadWhole) {
  FixtureBoard board;
  const std::string path(250, 'p');
  board.write_file("tavlix.ini", "LOGFILE1=" + path + "\r\nX=1\r\n");
  Text<256> value;
  ASSERT_TRUE(find_config_value(board.files(), board.path("tavlix.ini").c_str(), "LOGFILE1",
                                value.sink(), 255));
  EXPECT_EQ(value.view(), path);
}

TEST(ConfigFileMissing, MissingFileFindsNothing) {
  FixtureBoard board;
  Text<16> value;
  EXPECT_FALSE(find_config_value(board.files(), board.path("tavlix.ini").c_str(), "DELAY",
                                 value.sink(), 10));
}

}  // namespace
}  // namespace tav
