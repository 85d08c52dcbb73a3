#include "platform/windows/change_notification.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "tests/support/fixture_board.h"

namespace tav::windows {
namespace {

/// Waits up to `milliseconds` for the watch's news to wake a wait.
bool woken(const ChangeNotification& watch, DWORD milliseconds) {
  const HANDLE handle = watch.wake_handle();
  return handle != nullptr && ::WaitForSingleObject(handle, milliseconds) == WAIT_OBJECT_0;
}

TEST(ChangeNotification, AChangeInTheBoardDirectoryWakesTheWaitOnceTaken) {
  FixtureBoard board;
  board.write_activity(1, {"Reading"});
  ChangeNotification watch(board.dir());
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
  ChangeNotification watch(board.path("SUB/"));
  watch.set_up_again();
  EXPECT_FALSE(watch.watching());
  EXPECT_FALSE(watch.take_news().changed);
  ASSERT_TRUE(::CreateDirectoryA(board.path("SUB").c_str(), nullptr));
  watch.set_up_again();
  EXPECT_TRUE(watch.watching());
  ::RemoveDirectoryA(board.path("SUB").c_str());
}

}  // namespace
}  // namespace tav::windows
