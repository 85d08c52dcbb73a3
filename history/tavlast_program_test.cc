// tavlast's report as a sysop meets it: the rows cut to a terminal's width (a UTF-8
// name counted as the characters it shows) and whole in a pipe, a record that
// cannot be read named for what is wrong with it, and the times --since and --until
// take (a day the month lacks refused, not moved into the next month).
#include "history/tavlast_program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "history/call_events.h"
#include "history/recorder.h"
#include "tests/support/time_zone.h"

namespace tav::history {
namespace {

namespace fs = std::filesystem;

class TavlastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tav_tavlast_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "history.db").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  /// A record of one call of "Jürgen Müller" (code page 437 on the board) on node 3,
  /// still on line, doing something with a long name.
  void record_one_call() {
    Recorder recorder(path_, RecordOptions{}, [](const std::string&) {});
    CallEvents calls;
    ShownBoard board;
    long steady = 0;
    for (const char* name : {"No User OnLine", "J\x81rgen M\x81ller"}) {
      const RefreshMoment moment{1767350000 + steady, std::chrono::steady_clock::time_point() +
                                                          std::chrono::seconds(steady)};
      const std::vector<ShownLine> shown = {
          board.line({3, name, "Downloading the whole of the file area"})};
      recorder.record(calls.refresh(shown, moment), moment);
      steady += 60;
    }
  }

  LastReport report(std::size_t width, std::vector<const char*> arguments = {}) {
    arguments.insert(arguments.begin(), "tavlast");
    ProgramOptions options;
    OptionMessage error;
    EXPECT_TRUE(parse_program_options(tavlast_program_call(OptionStyle::posix).rules,
                                      int(arguments.size()), arguments.data(), options, error));
    return run_tavlast(options, path_, 1767350000 + 600, width);
  }

  fs::path dir_;
  std::string path_;
};

/// The characters of each line of `text` (UTF-8).
std::vector<std::size_t> line_lengths(const std::string& text) {
  std::vector<std::size_t> lengths{0};
  for (const unsigned char byte : text) {
    if (byte == '\n') {
      lengths.push_back(0);
    } else if ((byte & 0xc0) != 0x80) {
      ++lengths.back();
    }
  }
  return lengths;
}

TEST_F(TavlastTest, RowsFitTheTerminalAndStayWholeInAPipe) {
  record_one_call();
  const LastReport whole = report(0);
  ASSERT_EQ(whole.status, kLastDone) << whole.error;
  EXPECT_NE(whole.output.find("J\xc3\xbcrgen M\xc3\xbcller"), std::string::npos);
  EXPECT_NE(whole.output.find("Downloading the whole of the f"), std::string::npos);
  for (const std::size_t width : {80, 60, 20}) {
    const LastReport cut = report(width);
    for (const std::size_t length : line_lengths(cut.output)) {
      EXPECT_LE(length, width) << cut.output;
    }
    EXPECT_EQ(cut.output.substr(0, 20), whole.output.substr(0, 20));
  }
  // Cut in the name, between its characters.
  const std::string narrow = report(16).output;
  EXPECT_NE(narrow.find("    3  J\xc3\xbcrgen M\xc3\xbc\n"), std::string::npos) << narrow;
  EXPECT_EQ(report(20, {"--json"}).output, report(0, {"--json"}).output);
}

TEST_F(TavlastTest, AnUnreadableRecordIsNamedForWhatIsWrong) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* said;
  };
  const Case cases[] = {
      {"missing", [](const std::string&) {},
       "there is no such file (tavweb makes it; see --history)"},
      {"a directory", [](const std::string& path) { fs::create_directories(path); },
       "it is a directory"},
      {"empty", [](const std::string& path) { std::ofstream{path}; },
       "an empty file, no record of calls"},
      {"no database", [](const std::string& path) { std::ofstream{path} << "calls\n"; },
       "file is not a database"},
  };
  for (const Case& entry : cases) {
    fs::remove_all(path_);
    entry.make(path_);
    const LastReport said = report(0);
    EXPECT_EQ(said.status, kLastNoRecord) << entry.what;
    EXPECT_EQ(said.error, "tavlast: cannot read the record " + path_ + ": " + entry.said + "\n")
        << entry.what;
    EXPECT_EQ(said.output, "") << entry.what;
  }
  EXPECT_FALSE(fs::exists(path_ + "-journal"));
}

TEST(ReportTime, TakesTheFormsTheHelpNamesAndRefusesDaysNoCalendarHas) {
  set_time_zone("UTC0");
  const std::time_t now = 1767350000;  // 2026-01-02 10:33:20 UTC
  const struct {
    const char* text;
    std::optional<std::int64_t> time;
  } cases[] = {
      {"2026-01-02", 1767312000},
      {"2026-01-02 10:30", 1767349800},
      {"10:30", 1767349800},
      {"today", 1767312000},
      {"yesterday", 1767225600},
      {"-2h", now - 7200},
      {"-1d", now - 86400},
      {"2024-02-29", 1709164800},
      {"2026-02-29", std::nullopt},
      {"2026-04-31", std::nullopt},
      {"2026-13-01", std::nullopt},
      {"24:00", std::nullopt},
      {"2026-01-02 10:30x", std::nullopt},
      {"-d", std::nullopt},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(parse_report_time(entry.text, now), entry.time) << entry.text;
  }
  set_time_zone(nullptr);
}

}  // namespace
}  // namespace tav::history
