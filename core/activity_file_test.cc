/*
 * Drives write_activity_file against a board directory on disk, with a file service that fails on
 * request and a pause that records its waits. The fixture puts a two-line USERDOES.3 in place
 * first, so a test can tell a replaced file from an untouched one. The retry cases count attempts
 * and pauses, and the later tests check the bytes and the file names left on disk.
 */
#include "core/activity_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fixture_board.h"
#include "tests/support/flaky_file_service.h"
#include "tests/support/virtual_pause.h"

namespace tav {
namespace {

constexpr const char* kOldContent = "Old activity\r\nOld Name\r\n";

class ActivityFileTest : public ::testing::Test {
 protected:
  ActivityFileTest() : files(board.files()) { board.write_file("USERDOES.3", kOldContent); }

  std::string path() const { return board.path("USERDOES.3"); }

  /// The names in the board directory, so a test sees a temporary file left behind.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(board.dir())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // Declared before files, because members are built in this order and files takes its service
  // from the board.
  FixtureBoard board;
  FlakyFileService files;
  VirtualPause pause;
};

// A success at attempt n follows n - 1 pauses: with 2 failing opens, the third attempt writes
// after 2 pauses. Giving up pauses after the seventh failure too, so 7 attempts go with 7 pauses.
struct RetryCase {
  int failing_opens;
  int attempts;
  int pauses;
  WriteResult result;
};

class ActivityFileRetryTest : public ActivityFileTest,
                              public ::testing::WithParamInterface<RetryCase> {};

TEST_P(ActivityFileRetryTest, PausesHalfASecondAfterEachFailedOpenAndGivesUpAfterSeven) {
  const RetryCase& c = GetParam();
  files.failing_opens = c.failing_opens;

  EXPECT_EQ(write_activity_file(files, pause, path().c_str(), "Reading the news", "Guest"),
            c.result);

  EXPECT_EQ(files.replacements_begun, c.attempts);
  EXPECT_EQ(pause.pauses, std::vector<std::uint32_t>(c.pauses, 500));
  EXPECT_EQ(board.read_file("USERDOES.3"),
            c.result == WriteResult::written ? "Reading the news\r\nGuest\r\n" : kOldContent);
  EXPECT_EQ(entries(), std::vector<std::string>{"USERDOES.3"});
}

INSTANTIATE_TEST_SUITE_P(FailingOpens, ActivityFileRetryTest,
                         ::testing::Values(RetryCase{0, 1, 0, WriteResult::written},
                                           RetryCase{2, 3, 2, WriteResult::written},
                                           RetryCase{6, 7, 6, WriteResult::written},
                                           RetryCase{7, 7, 7, WriteResult::gave_up},
                                           RetryCase{FlakyFileService::kAlways, 7, 7,
                                                     WriteResult::gave_up}));

TEST_F(ActivityFileTest, AFailedWriteOrCommitIsAFailedAttemptAndLeavesTheOldFile) {
  // Each pass sets one of the two flags, and its own service and pause start the counts afresh.
  for (bool failing_writes : {true, false}) {
    SCOPED_TRACE(failing_writes ? "write fails" : "commit fails");
    FlakyFileService failing(board.files());
    failing.failing_writes = failing_writes;
    failing.failing_commits = !failing_writes;
    VirtualPause waits;

    EXPECT_EQ(write_activity_file(failing, waits, path().c_str(), "New"), WriteResult::gave_up);

    EXPECT_EQ(failing.replacements_begun, 7);
    // Seven failed attempts, each followed by 500 ms: 7 x 500 = 3500.
    EXPECT_EQ(waits.elapsed, 3500u);
    EXPECT_EQ(board.read_file("USERDOES.3"), kOldContent);
    EXPECT_EQ(entries(), std::vector<std::string>{"USERDOES.3"});
  }
}

// The fixture's second line must go as well, which holds only when the whole file is replaced
// rather than its first line overwritten.
TEST_F(ActivityFileTest, OneLineReplacesTwo) {
  EXPECT_EQ(write_activity_file(files, pause, path().c_str(), "Reading the news"),
            WriteResult::written);
  EXPECT_EQ(board.read_file("USERDOES.3"), "Reading the news\r\n");
}

// The path asked for is in upper case and the file on disk in lower case. A second file beside the
// old one would show up in the list of names.
TEST_F(ActivityFileTest, TheExistingFileIsReplacedInTheCaseItHas) {
  FixtureBoard lower_case_board;
  lower_case_board.write_file("userdoes.12", "Old\r\n");
  const std::string asked = lower_case_board.path("USERDOES.12");

  EXPECT_EQ(write_activity_file(lower_case_board.files(), pause, asked.c_str(), "New", "Ann"),
            WriteResult::written);

  EXPECT_EQ(lower_case_board.read_file("userdoes.12"), "New\r\nAnn\r\n");
  EXPECT_EQ(lower_case_board.file_names(), std::vector<std::string>{"userdoes.12"});
}

TEST_F(ActivityFileTest, EachFieldStaysOneLineWithinItsRoom) {
  struct Case {
    std::string activity;
    std::string name;
    std::string on_disk;
  };
  const std::string long_activity(130, 'a');
  const std::string long_name(61, 'n');
  // CR and LF each become a blank, so "Ann\r\nOther" gets two. Empty texts still give two line
  // ends, other bytes such as \x84 or \x01 pass unchanged, and 130 and 61 characters are cut to
  // 127 and 59.
  const Case cases[] = {
      {"two\nlines", "Ann\r\nOther", "two lines\r\nAnn  Other\r\n"},
      {"ends\x1Ahere", "x", "ends here\r\nx\r\n"},
      {"", "", "\r\n\r\n"},
      {"\x84\xE1\xFE", "\x01", "\x84\xE1\xFE\r\n\x01\r\n"},
      {long_activity, long_name, std::string(127, 'a') + "\r\n" + std::string(59, 'n') + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.on_disk);
    EXPECT_EQ(write_activity_file(files, pause, path().c_str(), c.activity, c.name),
              WriteResult::written);
    EXPECT_EQ(board.read_file("USERDOES.3"), c.on_disk);
  }
}

}  // namespace
}  // namespace tav
