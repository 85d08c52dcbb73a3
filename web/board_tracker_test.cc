/*
 * Drives a BoardTracker over an in-memory board of two nodes and checks which nodes each refresh
 * reports, along with the texts, times and stale marks it leaves. The times are plain numbers
 * passed to refresh(), so no test waits. Files and faults are changed in files_ between refreshes,
 * and each refresh is compared with the state the earlier ones left, so the order of the steps
 * matters.
 */
#include "web/board_tracker.h"

#include <gtest/gtest.h>

#include "tests/support/memory_files.h"

namespace tav::web {
namespace {

// Node 1 has a name and an activity file; node 2 has neither a name nor a log that opens, so it
// falls back to LOGNAME and LOGDEFAULT.
class BoardTrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files_.files["/b/ONLINE.PRO"] = std::string("Anna") + std::string(60, '\0');
    files_.files["/b/USERDOES.1"] = "Reading mail\r\n";
    settings_.LINES = 2;
    settings_.VISIBLE = 2;
    settings_.LOGNAME.assign("No User OnLine");
    settings_.LOGDEFAULT.assign("zur Zeit keine Info");
    settings_.LOGFILE[1].assign("/var/bbs/node2.log");  // cannot be opened
    settings_.layout[1].ACTILENGTH = 24;
  }

  MemoryFileService files_;
  MonitorSettings settings_;
};

TEST_F(BoardTrackerTest, ALogFilesErrorTextIsServedAsLogDefault) {
  BoardTracker board(settings_, files_, "/b/");
  board.refresh(100);
  EXPECT_EQ(board.line(2).name, "No User OnLine");
  EXPECT_EQ(board.line(2).activity, "zur Zeit keine Info");
  // The 19 characters are padded with 5 spaces to the ACTILENGTH of 24.
  EXPECT_EQ(board.line(2).fitted_activity, "zur Zeit keine Info     ");
  EXPECT_EQ(files_.open_handles(), 0);
}

TEST_F(BoardTrackerTest, ReportsTheLinesThatChangedAndWhen) {
  BoardTracker board(settings_, files_, "/b/");
  EXPECT_EQ(board.refresh(100), (std::vector<int>{1, 2}));
  EXPECT_EQ(board.refresh(101), std::vector<int>{});
  files_.files["/b/USERDOES.1"] = "Chatting\r\n";
  EXPECT_EQ(board.refresh(102), std::vector<int>{1});
  EXPECT_EQ(board.line(1).activity, "Chatting");
  EXPECT_EQ(board.line(1).since, 102);
  EXPECT_EQ(board.line(2).since, 100);
  EXPECT_EQ(board.read_time(), 102);
}

TEST_F(BoardTrackerTest, ALineUnchangedForStaleMinutesTurnsStaleOnceAndFreshOnAChange) {
  settings_.STALE = 2;
  BoardTracker board(settings_, files_, "/b/");
  board.refresh(1000);
  EXPECT_EQ(board.refresh(1000 + 119), std::vector<int>{});
  EXPECT_FALSE(board.line(1).stale);
  // STALE 2 means 2 * 60 = 120 seconds: 119 is still fresh, while 120 counts as stale because the
  // limit itself is included.
  EXPECT_EQ(board.refresh(1000 + 120), (std::vector<int>{1, 2}));
  EXPECT_TRUE(board.line(1).stale);
  EXPECT_EQ(board.refresh(1000 + 500), std::vector<int>{});
  files_.files["/b/USERDOES.1"] = "Chatting\r\n";
  EXPECT_EQ(board.refresh(1000 + 501), std::vector<int>{1});
  EXPECT_FALSE(board.line(1).stale);
  // Node 2 still dates from 1000, so 501 seconds keep it stale.
  EXPECT_TRUE(board.line(2).stale);
}

TEST_F(BoardTrackerTest, StaleZeroNeverMarksALine) {
  BoardTracker board(settings_, files_, "/b/");
  board.refresh(0);
  EXPECT_EQ(board.refresh(10 * 365 * 86400), std::vector<int>{});
  EXPECT_FALSE(board.line(1).stale);
}

// With no descriptor left the board's files cannot be opened: the lines keep their
// texts, shown as stale until the files can be read again, instead of every node
// turning free. A file nobody may read is no such passing fault.
TEST_F(BoardTrackerTest, AnOpenThatMayPassKeepsTheLastTextsAsStale) {
  BoardTracker board(settings_, files_, "/b/");
  board.refresh(100);
  files_.faults.opens_pass = true;
  EXPECT_EQ(board.refresh(101), (std::vector<int>{1, 2}));
  EXPECT_EQ(board.line(1).name, "Anna");
  EXPECT_EQ(board.line(1).activity, "Reading mail");
  EXPECT_TRUE(board.line(1).stale);
  EXPECT_EQ(board.refresh(102), std::vector<int>{});

  files_.faults.opens_pass = false;
  // The texts are the same as before, so both nodes are reported for the cleared mark alone, and
  // since stays at 100.
  EXPECT_EQ(board.refresh(103), (std::vector<int>{1, 2}));
  EXPECT_FALSE(board.line(1).stale);
  EXPECT_EQ(board.line(1).since, 100);

  files_.faults.unreadable = true;
  board.refresh(104);
  EXPECT_EQ(board.line(1).name, "No User OnLine");
  EXPECT_FALSE(board.line(1).stale);
}

}  // namespace
}  // namespace tav::web
