// The hook on the refreshes: the listeners hear the call events of the lines the board
// read, with what the screen shows, and a read that failed for a passing reason tells
// them nothing.
#include "web/board_listeners.h"

#include <gtest/gtest.h>

#include "tests/support/memory_files.h"

namespace tav::web {
namespace {

struct HeardEvents : BoardListener {
  void refreshed(const std::vector<history::CallEvent>& events,
                 const history::RefreshMoment& moment) override {
    ++refreshes;
    for (const history::CallEvent& event : events) {
      heard.push_back(std::to_string(int(event.kind)) + " " + std::to_string(event.node) + " " +
                      event.name + " / " + event.activity + " at " + std::to_string(moment.wall));
    }
  }
  int refreshes = 0;
  std::vector<std::string> heard;
};

TEST(BoardListenersTest, EveryListenerHearsTheCallsOfTheLinesRead) {
  MemoryFileService files;
  files.files["/b/ONLINE.PRO"] = std::string("Anna") + std::string(60, '\0');
  files.files["/b/USERDOES.1"] = "Reading mail\r\n";
  MonitorSettings settings;
  settings.LINES = 2;
  settings.VISIBLE = 2;
  BoardTracker board(settings, files, "/b/");
  HeardEvents first, second;
  BoardListeners listeners({&first, &second});
  const auto refresh = [&](std::time_t now) {
    const std::vector<int> changed = board.refresh(now);
    listeners.refreshed(board, changed, {now, std::chrono::steady_clock::time_point()});
  };

  refresh(100);
  files.faults.opens_pass = true;
  refresh(101);  // nothing can be read: the lines stand
  files.faults.opens_pass = false;
  files.files["/b/USERDOES.1"] = "Chatting\r\n";
  refresh(102);
  refresh(103);
  files.files["/b/ONLINE.PRO"] = std::string(64, '\0');
  refresh(104);

  const std::vector<std::string> expected = {
      "0 1 Anna / Reading mail at 100",       "3 2 No User OnLine / zur Zeit keine Info at 100",
      "1 1 Anna / Chatting at 102",           "2 1 Anna / Chatting at 104",
      "3 1 No User OnLine / Chatting at 104",
  };
  EXPECT_EQ(first.heard, expected);
  EXPECT_EQ(second.heard, expected);
  EXPECT_EQ(first.refreshes, 5);
}

}  // namespace
}  // namespace tav::web
