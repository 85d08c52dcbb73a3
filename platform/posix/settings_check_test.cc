/*
 * Runs the settings check on small boards written to disk and compares its findings with what a
 * sysop should be told. Most tests hand the text of a settings file to CheckedBoard, which writes
 * the board, reads the settings as a host would and collects the findings; a test that changes the
 * board's files afterwards calls run() again. The clean layout is the common ground: it gives no
 * problem by itself, so whatever is reported comes from the line or file a test adds. Order
 * matters throughout, as many tests look at the first finding or at one by its index.
 */
#include "monitor/settings_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/posix/posix_file_probe.h"
#include "tests/support/fixture_board.h"
#include "tests/support/test_host.h"

namespace tav {
namespace {

// A finding with its texts copied into strings, so that a test can look at it after the check has
// returned.
struct Found {
  Severity severity;
  std::string file;
  int line;
  std::string key;
  std::string what;
  std::string instead;
  std::string mend;
};

// Keeps findings of every severity in the order the check gives them; it only appends, so whoever
// uses it for a second check has to empty it first.
class CollectedFindings : public FindingSink {
 public:
  void add(const Finding& finding) override {
    found.push_back({finding.severity, std::string(finding.file), finding.line,
                     std::string(finding.key.view()), std::string(finding.what.view()),
                     std::string(finding.instead.view()), std::string(finding.mend.view())});
  }
  // The findings that count as mistakes, in their order. Notes are left out and are found only in
  // `found`. The result is a copy: one taken before another run() keeps the old findings.
  std::vector<Found> problems() const {
    std::vector<Found> result;
    for (const Found& f : found) {
      if (f.severity == Severity::problem) {
        result.push_back(f);
      }
    }
    return result;
  }
  std::vector<Found> found;
};

/// A board of two nodes with both on line and their activity files, and `ini` as its
/// settings file (none when null); the findings of a check of it.
class CheckedBoard {
 public:
  // The files have to be on disk before run() reads them. A null `ini` leaves tavlix.ini out
  // altogether, which is not the same case as an empty file.
  explicit CheckedBoard(const char* ini, ScreenSize screen = {}) {
    board_.write_online({"Anna", "Bert"});
    board_.write_activity(1, {"Reading"});
    board_.write_activity(2, {"Writing"});
    if (ini != nullptr) {
      board_.write_file("tavlix.ini", ini);
    }
    run(screen);
  }

  FixtureBoard& board() { return board_; }
  const CollectedFindings& findings() const { return findings_; }

  // Checks the board as its files are now. Host, settings and probe are made anew, so nothing read
  // in an earlier run is left over. The screen is not remembered: a call without one checks
  // against the default, whatever the constructor was given.
  void run(ScreenSize screen = {}) {
    TestHost host;
    // Both directories are the board's own, so the settings file and the board's files come from
    // the same fixture and nothing installed on the machine is read.
    host.mutable_values().system_dir.assign(board_.dir());
    host.mutable_values().config_dir.assign(board_.dir());
    host.mutable_values().node_count = 2;
    host.read_config_files(board_.files());
    const MonitorSettings settings = read_settings(host, host.values(), LayoutsRead::every_line);
    posix::PosixFileProbe probe;
    // Without this a second run would add to the first one's findings, and the tests that count
    // problems after a change would count the old ones too.
    findings_ = {};
    check_monitor_setup({host.values(), settings, board_.files(), probe, screen}, findings_);
  }

 private:
  FixtureBoard board_;
  CollectedFindings findings_;
};

/// A clean layout of two lines: the lines on rows 3 and 4 below the clock's row 1,
/// every length set.
const std::string kCleanLayout =
    "NODEX1=1\r\nNODEY1=3\r\nNAMEX1=4\r\nNAMEY1=3\r\nNAMELENGTH1=30\r\n"
    "ACTIX1=36\r\nACTIY1=3\r\nACTILENGTH1=40\r\n"
    "NODEX2=1\r\nNODEY2=4\r\nNAMEX2=4\r\nNAMEY2=4\r\nNAMELENGTH2=30\r\n"
    "ACTIX2=36\r\nACTIY2=4\r\nACTILENGTH2=40\r\n";

TEST(SettingsCheck, ACleanLayoutOnAReadableBoardHasNoProblem) {
  const CheckedBoard checked(kCleanLayout.c_str());
  // The message is built only when the expectation fails, so front() is asked only of a list that
  // is not empty.
  EXPECT_TRUE(checked.findings().problems().empty()) << checked.findings().problems().front().what;
}

// One row of the table below. The texts are parts to search for, not whole sentences, so the
// wording around them may change. An empty `mend` is found in any text; such a row still requires
// that the finding says something there.
struct Mistake {
  const char* name;
  std::string line;       ///< the mistake, as line 1 before the clean layout
  const char* key;        ///< the key the finding names
  const char* what;       ///< a part of what it says is wrong
  const char* instead;    ///< a part of what it says the monitor does
  const char* mend = "";  ///< a part of how it says to mend it
  int at_line = 1;        ///< the line it names; 0 for a key not in the file
  bool first = true;      ///< the first problem; else the first naming `key`
  // GoogleTest finds this by the argument's type and prints the row's name in place of the bytes
  // of the struct.
  friend void PrintTo(const Mistake& mistake, std::ostream* out) { *out << mistake.name; }
};

class SettingsCheckMistake : public ::testing::TestWithParam<Mistake> {};

// Each mistake is named on its line with its key, what the monitor does instead and
// how to mend it (some lead to more problems, such as a DELAY read as 0).
TEST_P(SettingsCheckMistake, IsNamedOnItsLine) {
  const Mistake& mistake = GetParam();
  const std::string ini = mistake.line + "\r\n" + kCleanLayout;
  const CheckedBoard checked(ini.c_str());
  const std::vector<Found> problems = checked.findings().problems();
  ASSERT_FALSE(problems.empty());
  // Looked up before it is needed, so that a key nobody named fails with the first problem's text
  // instead of reading past the end of the list.
  auto named = std::find_if(problems.begin(), problems.end(),
                            [&](const Found& f) { return f.key == mistake.key; });
  ASSERT_NE(named, problems.end()) << problems.front().key << ": " << problems.front().what;
  // With `first` the mistake has to be the very first problem, and the key is compared below;
  // otherwise problems with other keys may come before it.
  const Found& found = mistake.first ? problems.front() : *named;
  EXPECT_EQ(found.line, mistake.at_line);
  if (found.line != 0) {
    EXPECT_EQ(found.file, checked.findings().found.front().file);
  }
  EXPECT_EQ(found.key, mistake.key);
  EXPECT_NE(found.what.find(mistake.what), std::string::npos) << found.what;
  EXPECT_NE(found.instead.find(mistake.instead), std::string::npos) << found.instead;
  EXPECT_FALSE(found.mend.empty());
  EXPECT_NE(found.mend.find(mistake.mend), std::string::npos) << found.mend;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SettingsCheckMistake,
    ::testing::Values(
        Mistake{"UnknownKey", "NAMELENGHT1=20", "NAMELENGHT1", "no such key", "not read",
                "did you mean NAMELENGTH1?"},
        // No key is proposed for a word far from every key; the words sysops use for
        // what the file sets otherwise are answered with what they mean.
        Mistake{"FarFromEveryKey", "SPEED=3", "SPEED", "no such key", "not read", "tavlix(1)"},
        Mistake{"ColourWordAsKey", "COLOUR=14", "COLOUR", "no such key", "not read",
                "TIMECOLOR for the clock"},
        Mistake{"ColorWordAsKey", "COLOR=14", "COLOR", "no such key", "not read", "NAMECOLOR<n>"},
        Mistake{"ColoursWordAsKey", "COLOURS=14", "COLOURS", "no such key", "not read",
                "ACTICOLOR<n>"},
        Mistake{"NodesAsKey", "NODES=12", "NODES", "no such key", "not read", "--nodes N"},
        Mistake{"NumberMissing", "NODEX=3", "NODEX", "number of its display line", "not read"},
        Mistake{"NumberUnexpected", "DELAY1=500", "DELAY1", "takes no number", "not read"},
        Mistake{"NoEquals", "DELAY 500", "", "no KEY=value", "skipped"},
        Mistake{"NotANumber", "DELAY=fast", "DELAY", "not a number", "reads 0"},
        Mistake{"Wraps", "DELAY=60000", "DELAY", "16-bit", "wraps to -5536"},
        Mistake{"TrailingText", "DELAY=500ms", "DELAY", "not a plain number", "reads 500"},
        Mistake{"CutNumber", "LINES=1000", "LINES", "\"1000\"", "reads 3 characters"},
        Mistake{"ColourWord", "TIMECOLOR=yellow", "TIMECOLOR", "colour is not a number",
                "black on black"},
        Mistake{"ColourBeyondAByte", "TIMECOLOR=270", "TIMECOLOR", "no colour", "colour 14"},
        Mistake{"InvisibleColour", "TIMECOLOR=119", "TIMECOLOR", "grey on grey",
                "clock cannot be seen"},
        Mistake{"LongText", "HIDEUSER=" + std::string(45, 'x'), "HIDEUSER", "45 characters",
                "matches no longer name"},
        Mistake{"LengthBeyondTheField", "ACTILENGTH1=150", "ACTILENGTH1", "no length", "cut to 99"},
        Mistake{"NegativeLength", "NAMELENGTH1=-5", "NAMELENGTH1", "no length", "counts as -1"},
        Mistake{"LineBeyondVisible", "NODEX3=1", "NODEX3", "beyond VISIBLE", "not read"},
        Mistake{"NoDisplayLine", "VISIBLE=0", "VISIBLE", "no display line", "no node"},
        Mistake{"TooManyLines", "VISIBLE=30", "VISIBLE", "more lines", "shows 25"},
        Mistake{"NoScrollRange", "LINES=0", "LINES", "no node in the scrolling range",
                "no LOGFILE"},
        Mistake{"RefreshAtEveryPass", "DELAY=0", "DELAY", "DELAY is 0", "every pass"},
        Mistake{"NegativeLogSize", "LOGSIZE=-5", "LOGSIZE", "LOGSIZE is -5", "LOGDEFAULT"},
        Mistake{"ClockBelowTheScreen", "TIMEY=26", "TIMEY", "row 26", "not drawn"},
        Mistake{"ClockPastTheEdge", "TIMEX=76", "TIMEX", "column 76 to 83", "cut after 5"},
        Mistake{"KeywordWithoutMessage", "LOGKEY1=CONNECT", "LOGKEY1", "has no LOGMSG1",
                "not used"},
        Mistake{"MissingLog", "LOGFILE1=/nonexistent/NODE1.LOG", "LOGFILE1", "is not there",
                "cannot open"},
        // Line 3 has no row keys: it falls on row 3, where line 1 is.
        Mistake{"LineWithoutRows", "VISIBLE=3", "NODEY3", "line 3 has no row keys", "draws over",
                "VISIBLE=2", 0},
        Mistake{"LogNameWithoutLogFile", "LOGNAME=No User OnLine", "LOGNAME",
                "nodes 1-2 have no LOGFILE", "shows LOGDEFAULT", "LOGFILE1"},
        Mistake{"NegativeStale", "STALE=-5", "STALE", "STALE is -5", "counts as 0"},
        Mistake{"WatchAsATime", "WATCH=2", "WATCH", "not a time", "turns it on"},
        Mistake{"MoreLinesThanNodes", "LINES=99", "LINES", "the board's 2 nodes", "nodes 3-99",
                "LINES=2"},
        Mistake{"HideUserBeyondFakeNames", "HIDEUSER=" + std::string(38, 'x'), "HIDEUSER",
                "38 characters", "never disguised"},
        Mistake{"HideUserOutsideCp437", "HIDEUSER=\xC5\x81ukasz", "HIDEUSER", "(U+0141)",
                "becomes \"?\", so no name"},
        Mistake{"HideNameOutsideCp437", "HIDENAME=\xE2\x82\xACuro", "HIDENAME", "(U+20AC)",
                "becomes \"?\""},
        // VISIBLE gives no line: the lines of the file are judged all the same.
        Mistake{"LineJudgedWhateverVisible", "VISIBLE=three\r\nACTICOLOR1=17", "ACTICOLOR1",
                "blue on blue", "cannot be seen", "", 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsCheck, AKeyGivenTwiceNamesTheLineThatIsNotRead) {
  const std::string ini = kCleanLayout + "nodex1 = 2\r\n";
  const CheckedBoard checked(ini.c_str());
  const std::vector<Found> problems = checked.findings().problems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].key, "nodex1");
  EXPECT_EQ(problems[0].line, 17);
  EXPECT_NE(problems[0].what.find("first on line 1"), std::string::npos);
}

// The last number of each numbered key's range, given twice: the second line is named.
TEST(SettingsCheck, AKeyGivenTwiceAtTheTopOfItsRangeIsNamed) {
  // `line` is where the key stands the second time, `first_line` where it stood before. VISIBLE=25
  // and LINES=32 raise the limits so that the high numbers are within them.
  const struct {
    std::string ini;
    const char* key;
    int line;
    int first_line;
  } cases[] = {
      {"VISIBLE=25\r\nNODEX25=1\r\nNODEX25=2\r\n", "NODEX25", 3, 2},
      {"VISIBLE=25\r\nACTILENGTH24=1\r\nACTILENGTH24=2\r\n", "ACTILENGTH24", 3, 2},
      {"LOGKEY20=a\r\nLOGMSG20=b\r\nLOGKEY20=c\r\n", "LOGKEY20", 3, 1},
      {"LINES=32\r\nLOGFILE32=/a\r\nLOGFILE32=/b\r\n", "LOGFILE32", 3, 2},
      {"LINES=32\r\nLOGFILE31=/a\r\nLOGFILE31=/b\r\n", "LOGFILE31", 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const CheckedBoard checked(c.ini.c_str());
    const std::vector<Found> problems = checked.findings().problems();
    // These files set only a few keys, so other problems may be reported as well, even for the
    // same key; the words "given again" pick the right one.
    const auto again = std::find_if(problems.begin(), problems.end(), [&](const Found& f) {
      return f.key == c.key && f.what.find("given again") != std::string::npos;
    });
    ASSERT_NE(again, problems.end());
    EXPECT_EQ(again->line, c.line);
    EXPECT_NE(again->what.find("first on line " + std::to_string(c.first_line)), std::string::npos)
        << again->what;
  }
}

TEST(SettingsCheck, PairsAfterAGapAreNamedEachOnItsLine) {
  const std::string ini =
      "LOGKEY1=CONNECT\r\nLOGMSG1=On line\r\nLOGKEY3=RING\r\nLOGMSG3=Rings\r\n" + kCleanLayout;
  const CheckedBoard checked(ini.c_str());
  const std::vector<Found> problems = checked.findings().problems();
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].key, "LOGKEY3");
  EXPECT_EQ(problems[0].line, 3);
  EXPECT_EQ(problems[1].key, "LOGMSG3");
  EXPECT_EQ(problems[1].line, 4);
  EXPECT_NE(problems[0].mend.find("as 2"), std::string::npos);
}

TEST(SettingsCheck, TheDefaultLayoutOverlapsAndSaysHowToMendIt) {
  const CheckedBoard checked(nullptr);
  const std::vector<Found> problems = checked.findings().problems();
  auto has = [&](const std::string& key, const std::string& part) {
    for (const Found& f : problems) {
      if (f.key == key && (f.what + f.mend).find(part) != std::string::npos) {
        EXPECT_EQ(f.line, 0);
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(has("TIMEX", "overlaps the node number of line 1"));
  // The clock is 8 columns wide, so from column 73 it ends at column 80, the last one.
  EXPECT_TRUE(has("TIMEX", "TIMEY=3, TIMEX=73"));
  EXPECT_TRUE(has("ACTIX1", "on lines 1-2, the name (columns 5-67) overlaps the activity"));
  // A name from column 5 cut to 34 characters ends at column 38 instead of 67.
  EXPECT_TRUE(has("ACTIX1", "NAMELENGTH1=34, on each of these lines"));
  EXPECT_TRUE(has("NAMELENGTH1", "lines 1-2"));
  EXPECT_TRUE(has("ACTILENGTH1", "ACTILENGTH1=41"));
  // Looked up among all findings, not only the problems: the missing file is to be told before
  // anything that follows from it.
  EXPECT_EQ(checked.findings().found.front().what, "no tavlix.ini here");
}

TEST(SettingsCheck, FieldsAreJudgedAgainstTheScreenGiven) {
  // From column 100 the clock ends at column 107: inside a screen of 132 columns, beyond one of
  // 80. The same text is checked on both, so only the screen can make the difference.
  const std::string ini = "TIMEX=100\r\n" + kCleanLayout;
  const CheckedBoard wide(ini.c_str(), {132, 43});
  EXPECT_TRUE(wide.findings().problems().empty());
  const CheckedBoard narrow(ini.c_str(), {80, 25});
  const std::vector<Found> problems = narrow.findings().problems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].key, "TIMEX");
  EXPECT_NE(problems[0].what.find("beyond the screen's 80 columns"), std::string::npos);
}

TEST(SettingsCheck, SaysHowTheFileIsWrittenAndWhoReadsItSo) {
  // In these texts \x81 is the u umlaut in code page 437 and \xC3\xBC the same letter in UTF-8. A
  // hex escape takes in every hex digit after it, so a letter from a to f right behind one would
  // have to go into a string of its own.
  struct Case {
    std::string ini;
    Severity severity;
    const char* said;
  };
  // Every hosted monitor reads a UTF-8 line as UTF-8; TAVLIX.COM reads code page 437.
  const Case cases[] = {
      {"HIDEUSER=J\x81rgen\r\n", Severity::note, "code page 437"},
      {"HIDEUSER=J\xC3\xBCrgen\r\n", Severity::note, "UTF-8"},
      {"HIDEUSER=J\xC3\xBCrgen\r\n", Severity::note, "iconv -f UTF-8 -t CP437"},
      {"\xEF\xBB\xBFHIDEUSER=Juergen\r\n", Severity::note, "UTF-8"},
      {"\xEF\xBB\xBF; f\x81r DOS\r\nHIDEUSER=J\x81rgen\r\n", Severity::note, "code page 437"},
      {"; f\x81r DOS\r\n; und so\r\nHIDEUSER=Heinz Kr\xC3\xA4mer\r\n", Severity::note,
       "mixes code page 437 (1 line, the first line 1) and UTF-8 (1 line, the first line 3)"},
  };
  for (const Case& c : cases) {
    const CheckedBoard checked((c.ini + kCleanLayout).c_str());
    // The note on the character set has to come before all other findings. Its words may be in any
    // of the three texts, so they are searched together.
    const Found& first = checked.findings().found.front();
    EXPECT_EQ(first.severity, c.severity) << c.said;
    EXPECT_NE((first.what + first.instead + first.mend).find(c.said), std::string::npos)
        << first.what << first.instead << first.mend;
  }
  // The mixed file's UTF-8 name is checked as UTF-8: it fits, and code page 437 has it.
  const CheckedBoard mixed(
      ("; f\x81r DOS\r\nHIDEUSER=Heinz Kr\xC3\xA4mer\r\n" + kCleanLayout).c_str());
  EXPECT_TRUE(mixed.findings().problems().empty());
  const CheckedBoard with_mark(("\xEF\xBB\xBF" + kCleanLayout).c_str());
  EXPECT_TRUE(with_mark.findings().problems().empty());
  EXPECT_EQ(with_mark.findings().found[1].what, "the file begins with a UTF-8 byte-order mark");
}

// A configuration directory whose tavlix.ini would not fit a path is never read under
// a cut name: the monitor keeps the defaults, and the check says why.
TEST(SettingsCheck, ASettingsPathTooLongToHoldIsNamed) {
  // Set up by hand, because CheckedBoard always points both directories at the board.
  FixtureBoard board;
  TestHost host;
  host.mutable_values().system_dir.assign(board.dir());
  // The directory's name alone is longer than a path can hold, by the length of the board's own
  // path, before the file's name is added. It need not exist.
  host.mutable_values().config_dir.assign(board.dir() + std::string(PathText::capacity, 'd'));
  const MonitorSettings settings = read_settings(host, host.values(), LayoutsRead::every_line);
  posix::PosixFileProbe probe;
  CollectedFindings findings;
  check_monitor_setup({host.values(), settings, board.files(), probe, ScreenSize{}}, findings);
  ASSERT_FALSE(findings.problems().empty());
  EXPECT_NE(findings.problems()[0].what.find("the path of tavlix.ini here is longer than"),
            std::string::npos)
      << findings.problems()[0].what;
  EXPECT_EQ(findings.problems()[0].instead, "no settings file is read: the defaults apply");
}

TEST(SettingsCheck, TheBoardsFilesAreNamedWhenTheMonitorCannotUseThem) {
  CheckedBoard checked(kCleanLayout.c_str());
  // 74 bytes are 64 for node 1 and only 10 for node 2, so it is node 2 that the finding has to say
  // shows as free.
  checked.board().write_file("ONLINE.PRO", std::string(64 + 10, 'x'));
  checked.run();
  std::vector<Found> problems = checked.findings().problems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].what.find("74 bytes"), std::string::npos);
  EXPECT_NE(problems[0].instead.find("node 2 shows as free"), std::string::npos);

  ::unlink(checked.board().path("ONLINE.PRO").c_str());
  // Exactly one problem again: the finding about the length is gone with the file, and its absence
  // is told once.
  checked.run();
  problems = checked.findings().problems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].what, "no on-line list here");
}

// A directory in an activity file's place cannot be read, by root too.
TEST(SettingsCheck, UnreadableActivityFilesAreCountedAndTheFirstNamed) {
  CheckedBoard checked(kCleanLayout.c_str());
  // The constructor wrote both as files, and mkdir fails where a file of that name exists, so each
  // is removed first.
  for (const char* name : {"USERDOES.1", "USERDOES.2"}) {
    ::unlink(checked.board().path(name).c_str());
    ASSERT_EQ(::mkdir(checked.board().path(name).c_str(), 0700), 0);
  }
  checked.run();
  const std::vector<Found> problems = checked.findings().problems();
  // Two unreadable files make one problem, which gives their number and names the first, so a
  // board with many nodes does not get one for each.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].what.find("2 activity files cannot be read"), std::string::npos);
  EXPECT_NE(problems[0].what.find("not a regular file"), std::string::npos);
  EXPECT_NE(problems[0].file.find("USERDOES.1"), std::string::npos);
}

}  // namespace
}  // namespace tav
