#include "platform/windows/change_notification.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/support/fixture_board.h"

namespace tav::windows {
namespace {

/// Waits up to `milliseconds` for the watch's news to wake a wait.
bool woken(const ChangeNotification& watch, DWORD milliseconds) {
  // The handle is null unless waking was asked for and a watch is set up; the result is then false
  // at once, without using up the time.
  const HANDLE handle = watch.wake_handle();
  return handle != nullptr && ::WaitForSingleObject(handle, milliseconds) == WAIT_OBJECT_0;
}

TEST(ChangeNotification, AChangeInTheBoardDirectoryWakesTheWaitOnceTaken) {
  FixtureBoard board;
  board.write_activity(1, {"Reading"});
  ChangeNotification watch(MonitorSettings{}, board.dir());
  EXPECT_FALSE(watch.watching());
  watch.set_up_again();
  ASSERT_TRUE(watch.watching());
  EXPECT_EQ(watch.wake_handle(), nullptr);  // not asked to wake
  watch.wake_on_news(true);
  EXPECT_FALSE(watch.take_news().changed);

  board.write_activity(2, {"Chat"});
  ASSERT_TRUE(woken(watch, 10000)) << "no news of a new file";
  EXPECT_TRUE(watch.take_news().changed);
  EXPECT_FALSE(watch.take_news().changed);  // taken once
}

TEST(ChangeNotification, AMissingDirectoryIsWatchedOnceItIsThere) {
  FixtureBoard board;
  ChangeNotification watch(MonitorSettings{}, board.path("SUB/"));
  watch.set_up_again();
  EXPECT_FALSE(watch.watching());
  EXPECT_FALSE(watch.take_news().changed);
  ASSERT_TRUE(::CreateDirectoryA(board.path("SUB").c_str(), nullptr));
  watch.set_up_again();
  EXPECT_TRUE(watch.watching());
  ::RemoveDirectoryA(board.path("SUB").c_str());
}

/// The news of the next changes the system tells of; none when it tells of none.
ChangeWatch::News next_news(ChangeNotification& watch) {
  return woken(watch, 10000) ? watch.take_news() : ChangeWatch::News{};
}

// The system wakes the wait for a change to any file of the directory; only the
// board's files and the logs kept there bring news, each with the settle it needs,
// and a writer's temporary of a board file tells that a replacement is under way.
TEST(ChangeNotification, OnlyTheFilesTheMonitorShowsBringNews) {
  FixtureBoard board;
  board.write_activity(2, {"Reading"});
  board.write_file("NEXT.TMP", "Chat\r\n");
  MonitorSettings settings;
  settings.LINES = 2;
  settings.LOGFILE[0].assign(board.path("node1.log"));
  settings.LOGFILE[1].assign(board.path("OTHER/NODE2.LOG"));
  ChangeNotification watch(settings, board.dir());
  watch.set_up_again();
  ASSERT_TRUE(watch.watching());
  watch.wake_on_news(true);
  using Settle = ChangeWatch::News::Settle;
  const struct {
    const char* what;
    void (*change)(const FixtureBoard& board);
    bool changed;
    Settle settle;
    bool writing;
  } cases[] = {
      {"the monitor's output", [](const FixtureBoard& b) { b.write_file("OUT.TXT", "x"); }, false,
       Settle::none, false},
      {"another program's file", [](const FixtureBoard& b) { b.write_file("MAIL.PKT", "x"); },
       false, Settle::none, false},
      {"an activity file written in place",
       [](const FixtureBoard& b) { b.write_file("userdoes.2", "Chat\r\n"); }, true, Settle::quiet,
       false},
      {"a file renamed onto an activity file",
       [](const FixtureBoard& b) {
         ::MoveFileExA(b.path("NEXT.TMP").c_str(), b.path("USERDOES.1").c_str(),
                       MOVEFILE_REPLACE_EXISTING);
       },
       true, Settle::none, false},
      {"the on-line list", [](const FixtureBoard& b) { b.write_online({"Ann"}); }, true,
       Settle::pair, false},
      {"a log kept in the directory", [](const FixtureBoard& b) { b.write_file("NODE1.LOG", "x"); },
       true, Settle::quiet, false},
      {"a writer's temporary",
       [](const FixtureBoard& b) { b.write_file(".USERDOES.2.tav-0", "x"); }, true, Settle::none,
       true},
      {"the temporary gone",
       [](const FixtureBoard& b) { ::DeleteFileA(b.path(".USERDOES.2.tav-0").c_str()); }, true,
       Settle::none, false},
  };
  for (const auto& c : cases) {
    c.change(board);
    const ChangeWatch::News news = next_news(watch);
    EXPECT_EQ(news.changed, c.changed) << c.what;
    if (c.changed) {
      EXPECT_EQ(news.settle, c.settle) << c.what;
    }
    EXPECT_EQ(news.writing, c.writing) << c.what;
    while (woken(watch, 200)) {  // the rest of what the system tells of this change
      EXPECT_EQ(watch.take_news().changed, c.changed) << c.what;
    }
  }
}

}  // namespace
}  // namespace tav::windows
