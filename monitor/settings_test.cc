#include "monitor/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fixture_board.h"
#include "tests/support/test_host.h"

namespace tav {
namespace {

// The count must be in the host before read_settings runs, as it decides LINES and VISIBLE when
// neither is given. Each call reads everything anew, so a test can change a key and call again on
// the same host.
MonitorSettings settings_for(TestHost& host, int node_count) {
  host.mutable_values().node_count = std::uint16_t(node_count);
  return read_settings(host);
}

/// The settings `host` reads from `text`, written as the tavlix.ini of `board`.
MonitorSettings settings_from_file(TestHost& host, FixtureBoard& board, const std::string& text,
                                   int node_count) {
  board.write_file("tavlix.ini", text);
  host.mutable_values().config_dir.assign(board.dir());
  host.read_config_files(board.files());
  return settings_for(host, node_count);
}

TEST(Settings, WithoutAFileEveryDefaultStands) {
  TestHost host;
  const MonitorSettings s = settings_for(host, 4);
  EXPECT_EQ(s.LINES, 4);
  EXPECT_EQ(s.VISIBLE, 4);
  EXPECT_EQ(s.DELAY, 2000);
  EXPECT_EQ(s.TIMEX, 1);
  EXPECT_EQ(s.TIMEY, 1);
  EXPECT_EQ(s.TIMECOLOR, 7);
  EXPECT_TRUE(s.HIDEUSER.empty());
  EXPECT_TRUE(s.LOGNAME.empty());
  EXPECT_EQ(s.LOGSIZE, 1000);
  EXPECT_EQ(s.LOGDEFAULT.view(), "zur Zeit keine Info");
  EXPECT_EQ(s.log_key_count, 0);
  EXPECT_EQ(s.STALE, 0);
  for (int n = 1; n <= 4; ++n) {
    const LineLayout& line = s.layout[n - 1];
    EXPECT_EQ(line.NODEX, 1);
    EXPECT_EQ(line.NODEY, n);
    EXPECT_EQ(line.NAMEX, 5);
    EXPECT_EQ(line.NAMEY, n);
    EXPECT_EQ(line.ACTIX, 40);
    EXPECT_EQ(line.ACTIY, n);
    EXPECT_EQ(line.NODECOLOR, 15);
    EXPECT_EQ(line.NAMECOLOR, 15);
    EXPECT_EQ(line.ACTICOLOR, 15);
    EXPECT_EQ(line.NAMELENGTH, -1);
    EXPECT_EQ(line.ACTILENGTH, -1);
  }
}

TEST(Settings, ReadsTavlixIniInConfigDir) {
  FixtureBoard board;
  TestHost host;
  const MonitorSettings s =
      settings_from_file(host, board,
                         "; fixture\r\nLINES=12\r\nVISIBLE = 3\r\nDELAY=-5\r\nNAMEX2=7\r\n"
                         "ACTICOLOR3=270\r\nHIDEUSER=Sysop\r\nHIDENAME=Gast\r\nLOGMSG1=a;b\r\n"
                         "LOGKEY1=CONNECT\r\nSTALE=45\r\n",
                         2);
  EXPECT_EQ(host.config_files_asked(), std::vector<std::string>{board.path("tavlix.ini")});
  EXPECT_EQ(s.LINES, 12);
  EXPECT_EQ(s.VISIBLE, 3);
  EXPECT_EQ(s.DELAY, -5);
  EXPECT_EQ(s.layout[1].NAMEX, 7);
  EXPECT_EQ(s.layout[2].ACTICOLOR, 270 & 0xFF);
  EXPECT_EQ(s.HIDEUSER.view(), "Sysop");
  EXPECT_EQ(s.HIDENAME.view(), "Gast");
  EXPECT_EQ(s.log_key_count, 1);
  EXPECT_EQ(s.LOGKEY[0].view(), "CONNECT");
  EXPECT_EQ(s.LOGMSG[0].view(), "a;b");
  EXPECT_EQ(s.STALE, 45);
}

// The file is read in one pass: each entry goes to the key whose name it is, letter
// case ignored, and the first entry of a key counts, however it is spelt.
TEST(Settings, EachEntryGoesToTheKeyItNamesAndTheFirstCounts) {
  FixtureBoard board;
  TestHost host;
  const MonitorSettings s =
      settings_from_file(host, board,
                         "VISIBLE=12\r\nnodex1=3\r\nNODEX1=9\r\nNODEX10=4\r\nNODEX02=7\r\n"
                         "NAMEX 3=8\r\n  ActiX3\t= 20\r\nHIDEUSER=Sysop  \r\nHIDENAME=\r\n"
                         "HIDENAME=Gast\r\nDELAY=100\r\nDelay=200\r\nLINES7=1\r\nLINES=5\r\n"
                         "NODEX26=2\r\nLOGFILE33=x\r\nNODEX0=6\r\nNODEX=6\r\nLINES=6\r\n",
                         2);
  const struct {
    const char* what;
    int value;
    int expected;
  } numbers[] = {
      {"VISIBLE", s.VISIBLE, 12},
      {"NODEX1, first of two spellings", s.layout[0].NODEX, 3},
      {"NODEX10, not NODEX1", s.layout[9].NODEX, 4},
      {"NODEX02 names no key", s.layout[1].NODEX, 1},
      {"NAMEX 3 names no key", s.layout[2].NAMEX, 5},
      {"ACTIX3 among blanks", s.layout[2].ACTIX, 20},
      {"DELAY, the first", s.DELAY, 100},
      {"LINES, not LINES7, the first", s.LINES, 5},
  };
  for (const auto& n : numbers) {
    EXPECT_EQ(n.value, n.expected) << n.what;
  }
  EXPECT_EQ(s.HIDEUSER.view(), "Sysop  ");
  EXPECT_TRUE(s.HIDENAME.empty());
}

// Each key's value reaches the field of its own, a numbered key's that of its number.
TEST(Settings, EveryKeyReachesItsOwnField) {
  FixtureBoard board;
  TestHost host;
  const MonitorSettings s = settings_from_file(
      host, board,
      "VISIBLE=3\r\nLINES=4\r\nDELAY=11\r\nTIMEX=12\r\nTIMEY=13\r\nTIMECOLOR=14\r\n"
      "HIDEUSER=hu\r\nHIDENAME=hn\r\nHIDEACTI=ha\r\nLOGNAME=ln\r\nLOGFILE2=lf2\r\n"
      "LOGSIZE=15\r\nLOGDEFAULT=ld\r\nLOGKEY2=lk2\r\nLOGMSG2=lm2\r\nSTALE=16\r\nWATCH=0\r\n"
      "NODEX3=21\r\nNODEY3=22\r\nNODECOLOR3=23\r\nNAMEX3=24\r\nNAMEY3=25\r\n"
      "NAMECOLOR3=26\r\nNAMELENGTH3=27\r\nACTIX3=28\r\nACTIY3=29\r\nACTICOLOR3=30\r\n"
      "ACTILENGTH3=31\r\n",
      1);
  const LineLayout& line = s.layout[2];
  const struct {
    const char* key;
    int value;
    int expected;
  } numbers[] = {
      {"VISIBLE", s.VISIBLE, 3},
      {"LINES", s.LINES, 4},
      {"DELAY", s.DELAY, 11},
      {"TIMEX", s.TIMEX, 12},
      {"TIMEY", s.TIMEY, 13},
      {"TIMECOLOR", s.TIMECOLOR, 14},
      {"LOGSIZE", s.LOGSIZE, 15},
      {"STALE", s.STALE, 16},
      {"WATCH", s.WATCH, 0},
      {"NODEX3", line.NODEX, 21},
      {"NODEY3", line.NODEY, 22},
      {"NODECOLOR3", line.NODECOLOR, 23},
      {"NAMEX3", line.NAMEX, 24},
      {"NAMEY3", line.NAMEY, 25},
      {"NAMECOLOR3", line.NAMECOLOR, 26},
      {"NAMELENGTH3", line.NAMELENGTH, 27},
      {"ACTIX3", line.ACTIX, 28},
      {"ACTIY3", line.ACTIY, 29},
      {"ACTICOLOR3", line.ACTICOLOR, 30},
      {"ACTILENGTH3", line.ACTILENGTH, 31},
      {"NODEX2", s.layout[1].NODEX, 1},
      {"NAMEY2", s.layout[1].NAMEY, 2},
  };
  for (const auto& n : numbers) {
    EXPECT_EQ(n.value, n.expected) << n.key;
  }
  const struct {
    const char* key;
    std::string_view value;
    const char* expected;
  } texts[] = {
      {"HIDEUSER", s.HIDEUSER.view(), "hu"},     {"HIDENAME", s.HIDENAME.view(), "hn"},
      {"HIDEACTI", s.HIDEACTI.view(), "ha"},     {"LOGNAME", s.LOGNAME.view(), "ln"},
      {"LOGFILE2", s.LOGFILE[1].view(), "lf2"},  {"LOGFILE1", s.LOGFILE[0].view(), ""},
      {"LOGDEFAULT", s.LOGDEFAULT.view(), "ld"}, {"LOGKEY2", s.LOGKEY[1].view(), "lk2"},
      {"LOGMSG2", s.LOGMSG[1].view(), "lm2"},    {"LOGKEY1", s.LOGKEY[0].view(), ""},
  };
  for (const auto& t : texts) {
    EXPECT_EQ(t.value, t.expected) << t.key;
  }
}

// Each key is read with its own most characters: a longer value is cut there.
TEST(Settings, ValuesAreCutToTheirKeysLength) {
  TestHost host;
  host.set_config("DELAY", "123456789012");  // 10 read: 1234567890 wraps in 16 bits
  host.set_config("LINES", "1234");          // 3 read
  host.set_config("HIDEUSER", std::string(50, 'u'));
  host.set_config("HIDEACTI", std::string(90, 'a'));
  host.set_config("LOGSIZE", "1234567");  // 6 read
  const MonitorSettings s = settings_for(host, 1);
  // The ten digits leave 722 in the low 16 bits, so an over-long DELAY can still come out as a
  // plausible positive number.
  EXPECT_EQ(s.DELAY, std::int16_t(1234567890 & 0xFFFF));
  EXPECT_EQ(s.LINES, 123);
  EXPECT_EQ(s.HIDEUSER.size(), 39u);
  EXPECT_EQ(s.HIDEACTI.size(), 79u);
  // 123456 leaves 57920 in 16 bits, which as a signed value is -7616.
  EXPECT_EQ(s.LOGSIZE, std::int16_t(123456 & 0xFFFF));
}

TEST(Settings, LimitsOfTheTables) {
  struct Case {
    const char* visible;
    const char* lines;
    int expected_visible;
    int expected_lines;
  };
  // VISIBLE stops at 25 whatever LINES says: 999 gives 25 even with LINES=2. LINES itself is not
  // held to that limit, so 40 stays 40.
  const Case cases[] = {
      {"9", "10", 9, 10},
      {"25", "40", 25, 40},
      {"30", "40", 25, 40},
      {"999", "2", 25, 2},
  };
  for (const Case& c : cases) {
    TestHost host;
    host.set_config("VISIBLE", c.visible);
    host.set_config("LINES", c.lines);
    const MonitorSettings s = settings_for(host, 1);
    EXPECT_EQ(s.VISIBLE, c.expected_visible) << c.visible;
    EXPECT_EQ(s.LINES, c.expected_lines) << c.lines;
  }
  TestHost host;
  host.set_config("VISIBLE", "40");
  const MonitorSettings s = settings_for(host, 1);
  EXPECT_EQ(s.layout[24].NAMEY, 25);  // the last line that has room is read
}

TEST(Settings, FieldLengthsTheFieldHasRoomFor) {
  struct Case {
    const char* given;
    int expected;
  };
  // Lengths above 99 become 99 and every negative one becomes -1, the default for a length not
  // given. Zero is kept as a length of its own.
  const Case cases[] = {{"10", 10}, {"0", 0}, {"99", 99}, {"150", 99}, {"-1", -1}, {"-7", -1}};
  // The first and the last of three display lines.
  for (const Case& c : cases) {
    TestHost host;
    for (const char* n : {"1", "3"}) {
      host.set_config(std::string("NAMELENGTH") + n, c.given);
      host.set_config(std::string("ACTILENGTH") + n, c.given);
    }
    const MonitorSettings s = settings_for(host, 3);
    for (int line : {0, 2}) {
      EXPECT_EQ(s.layout[line].NAMELENGTH, c.expected) << c.given << " line " << line + 1;
      EXPECT_EQ(s.layout[line].ACTILENGTH, c.expected) << c.given << " line " << line + 1;
    }
  }
}

TEST(Settings, LogFilesAreReadForNodesUpToLinesAndTheTable) {
  TestHost host;
  for (int n = 1; n <= 40; ++n) {
    host.set_config("LOGFILE" + std::to_string(n), "log" + std::to_string(n));
  }
  host.set_config("LINES", "3");
  // All 40 LOGFILE keys are set, yet with LINES=3 the entry for node 4 stays empty.
  MonitorSettings s = settings_for(host, 1);
  EXPECT_EQ(s.LOGFILE[2].view(), "log3");
  EXPECT_TRUE(s.LOGFILE[3].empty());

  host.set_config("LINES", "40");
  // LINES keeps its 40, but the log table ends at node 32, so LOGFILE33 to LOGFILE40 have no
  // entry.
  s = settings_for(host, 1);
  EXPECT_EQ(s.LINES, 40);
  EXPECT_EQ(s.LOGFILE[kMaxLogNodes - 1].view(), "log32");
}

TEST(Settings, LogSizeZeroMeansTheDefault) {
  TestHost host;
  host.set_config("LOGSIZE", "0");
  EXPECT_EQ(settings_for(host, 1).LOGSIZE, 1000);
  host.set_config("LOGSIZE", "250");
  EXPECT_EQ(settings_for(host, 1).LOGSIZE, 250);
}

TEST(Settings, KeywordPairsStopAtTheFirstGap) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> keys;
    int expected_pairs;
  };
  // A pair counts only with both halves and with every pair before it whole: a missing LOGMSG2
  // ends the count at 1, a whole pair 3 is lost when pair 2 is absent, and a lone LOGMSG1 gives 0.
  const Case cases[] = {
      {{{"LOGKEY1", "a"}, {"LOGMSG1", "A"}, {"LOGKEY2", "b"}}, 1},
      {{{"LOGKEY1", "a"}, {"LOGMSG1", "A"}, {"LOGKEY3", "c"}, {"LOGMSG3", "C"}}, 1},
      {{{"LOGMSG1", "A"}}, 0},
      {{{"LOGKEY1", "a"}, {"LOGMSG1", "A"}, {"LOGKEY2", "b"}, {"LOGMSG2", "B"}}, 2},
  };
  for (const Case& c : cases) {
    TestHost host;
    for (const auto& [key, value] : c.keys) {
      host.set_config(key, value);
    }
    EXPECT_EQ(settings_for(host, 1).log_key_count, c.expected_pairs);
  }
  // Of 25 whole pairs the table takes the first 20, so the last one kept is m20 at index 19.
  TestHost host;
  for (int n = 1; n <= 25; ++n) {
    host.set_config("LOGKEY" + std::to_string(n), "k");
    host.set_config("LOGMSG" + std::to_string(n), "m" + std::to_string(n));
  }
  const MonitorSettings s = settings_for(host, 1);
  EXPECT_EQ(s.log_key_count, 20);
  EXPECT_EQ(s.LOGMSG[19].view(), "m20");
}

}  // namespace
}  // namespace tav
