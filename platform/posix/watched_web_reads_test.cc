// What tavweb's refreshes read with the change watch (inotify), over a real loopback
// connection: a change reads that node's files alone, an on-line list change every
// node's, and the refreshes between them read nothing.
#include <gtest/gtest.h>

#include "platform/posix/inotify_watch.h"
#include "tests/support/served_board.h"

namespace tav::web {
namespace {

// With the watch, a change of one activity file reads that node alone, and a change of
// the on-line list (which may move a name to any node) reads every node; the DELAY
// refreshes between them read nothing.
TEST_F(ServedBoardTest, TheWatchedBoardReadsOnlyTheNodesThatChanged) {
  settings_.DELAY = 20;
  posix::DirectoryListings listings;  // the watch's own: the fixture's service lists anew
  posix::InotifyWatch watch(settings_, board_.dir(), listings);
  ServiceThread service(files_, board_.dir(), settings_, &watch, ReadPace{});
  files_.take_opened();                                         // the first read, of every node
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a few DELAY refreshes
  EXPECT_EQ(files_.take_opened(), std::vector<std::string>{}) << "nothing changed";

  board_.write_activity(3, {"Chatting"});
  ASSERT_TRUE(service.board_turns(
      [](const nlohmann::json& board) { return board["nodes"][2]["activity"] == "Chatting"; }));
  std::vector<std::string> opened = files_.take_opened();
  EXPECT_GE(opens_of(opened, "USERDOES.3"), 1);
  EXPECT_EQ(opens_of(opened, "USERDOES.1"), 0);
  EXPECT_EQ(opens_of(opened, "node2.log"), 0);

  board_.write_online({"Anna", "", "Carl"});
  ASSERT_TRUE(service.board_turns(
      [](const nlohmann::json& board) { return board["nodes"][2]["name"] == "Carl"; }));
  opened = files_.take_opened();
  EXPECT_GE(opens_of(opened, "USERDOES.1"), 1);
  EXPECT_GE(opens_of(opened, "node2.log"), 1);
}

}  // namespace
}  // namespace tav::web
