// The monitor's reads when no file descriptor is left in the process, as when a flood
// of connections took them all: a node whose files are there but cannot be opened
// just now is told apart from a free node, and the screen keeps what it showed.
#include <gtest/gtest.h>

#include "monitor/monitor_services.h"
#include "monitor/node_status.h"
#include "monitor/screen.h"
#include "monitor/settings.h"
#include "tests/support/fixture_board.h"
#include "tests/support/no_descriptors_left.h"
#include "tests/support/test_host.h"

namespace tav {
namespace {

// Out of descriptors, a node's files cannot be opened though they are there: that is
// told apart from a free node, so that a caller keeps what it showed. A missing file
// is no such fault.
TEST(NoDescriptorLeft, IsNotAFreeNode) {
  FixtureBoard board;
  board.write_online({"Anna", ""});
  board.write_activity(1, {"Reading mail"});
  board.write_activity(2, {"Waiting", "Fake Fred"});
  NodeName name;
  NodeActivity activity;
  {
    NodeStatus status(board.files(), board.dir());
    EXPECT_TRUE(status.read_node_name(2, name));
    EXPECT_EQ(name.view(), "Fake Fred");
    EXPECT_TRUE(status.read_node_activity(3, activity));  // no such file: a free node
    EXPECT_EQ(activity.view(), kNoActivityInfo);
  }
  bool read_name = true;
  bool read_activity = true;
  {
    const NoDescriptorsLeft flood;
    NodeStatus status(board.files(), board.dir());
    read_name = status.read_node_name(2, name);
    read_activity = status.read_node_activity(2, activity);
  }
  EXPECT_FALSE(read_name);
  EXPECT_FALSE(read_activity);
}

// A refresh that cannot open the board's files for want of descriptors leaves every
// field as it was, instead of showing each node as free.
TEST(NoDescriptorLeft, TheScreenKeepsWhatTheLinesShow) {
  TestHost host;
  FixtureBoard board;
  MonitorServices services{host, board.files(), host};
  host.mutable_values().system_dir.assign(board.dir());
  host.mutable_values().node_count = 2;
  board.write_online({"Anna", ""});
  board.write_activity(1, {"Downloading file 12"});
  board.write_activity(2, {"Wartet", "Fake Max"});
  const MonitorSettings settings = read_settings(host);
  Screen screen{services, settings};
  screen.refresh_screen(0);
  host.host_pause(1000);
  const std::uint32_t since = host.now_ms() - 1;
  {
    const NoDescriptorsLeft flood;
    screen.refresh_screen(0);
  }
  EXPECT_EQ(host.writes_since(since), 8);  // the clock's cells only
  EXPECT_EQ(host.text_at(40, 1, 19), "Downloading file 12");
  EXPECT_EQ(host.row_text(2), " 2  Fake Max                           Wartet");
}

}  // namespace
}  // namespace tav
