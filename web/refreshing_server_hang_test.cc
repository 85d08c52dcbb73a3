// What tavweb's refreshes read, over a real loopback connection: a read that hangs
// leaves the server answering with the last texts, marked stale after the bound.
#include <gtest/gtest.h>

#include "tests/support/served_board.h"

namespace tav::web {
namespace {

// A log file whose reads hang (a dead network share): the board is still served, its
// node shown stale once the bound has passed, and fresh again once the read returns.
TEST_F(ServedBoardTest, AReadThatHangsLeavesTheLastTextsServedAsStale) {
  ReadPace pace;
  pace.hang_bound = std::chrono::milliseconds(100);
  ServiceThread service(files_, board_.dir(), settings_, nullptr, pace);
  ASSERT_EQ(service.board()["nodes"][1]["activity"], "Online with a caller");

  files_.hang_reads_of("node2.log");
  ASSERT_TRUE(files_.wait_for_hang(std::chrono::seconds(10)));
  const nlohmann::json during = service.board();  // answered while the read hangs
  EXPECT_EQ(during["nodes"][0]["name"], "Anna");
  EXPECT_EQ(during["nodes"][1]["activity"], "Online with a caller");
  EXPECT_TRUE(service.board_turns([](const nlohmann::json& board) {
    return board["nodes"][1]["stale"] == true &&
           board["nodes"][1]["activity"] == "Online with a caller";
  }));
  board_.write_activity(1, {"Chatting"});
  EXPECT_EQ(service.board()["nodes"][0]["activity"], "Reading mail") << "nothing read meanwhile";

  files_.release();
  EXPECT_TRUE(service.board_turns([](const nlohmann::json& board) {
    return board["nodes"][1]["stale"] == false && board["nodes"][0]["activity"] == "Chatting";
  }));
}

}  // namespace
}  // namespace tav::web
