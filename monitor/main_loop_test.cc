#include "monitor/main_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/keys.h"
#include "monitor/screen.h"
#include "tests/support/fixture_board.h"
#include "tests/support/test_host.h"

namespace tav {
namespace {

using Times = std::vector<std::uint32_t>;

// Five nodes, three display lines, the clock on row 20; monitor_main runs until the
// scripted keys end it.
class MonitorRun : public ::testing::Test {
 protected:
  MonitorRun() : services{host, board.files(), host} {
    host.mutable_values().system_dir.assign(board.dir());
    host.mutable_values().node_count = 5;
    host.set_config("VISIBLE", "3");
    host.set_config("TIMEY", "20");
    host.set_config("DELAY", "100");
    board.write_online({"Anna", "Bert", "Cleo", "Dora", "Emil"});
    for (int node = 1; node <= 5; ++node) {
      board.write_activity(node, {"Aktivitaet " + std::to_string(node)});
    }
  }

  void run() {
    EXPECT_EQ(monitor_main(services, 0, nullptr), 0);
    EXPECT_FALSE(host.ran_out());
  }

  /// The virtual times at which the clock was drawn: the refreshes.
  Times refresh_times() const {
    Times times;
    for (const auto& write : host.cell(1, 20).writes) {
      times.push_back(write.at_ms);
    }
    return times;
  }

  /// The node number shown on each display line.
  std::string node_column() const {
    return host.text_at(1, 1, 2) + "," + host.text_at(1, 2, 2) + "," + host.text_at(1, 3, 2);
  }

  TestHost host;
  FixtureBoard board;
  MonitorServices services;
};

TEST_F(MonitorRun, RefreshesAtOnceThenEveryDelayPassesUntilEnter) {
  host.key_at(250, kKeyEnter);
  run();
  EXPECT_EQ(refresh_times(), (Times{0, 100, 200}));
  EXPECT_EQ(host.now_ms(), 251u);  // the pass that read Enter still ends with its pause
  EXPECT_EQ(host.row_text(1), " 1  Anna                               Aktivitaet 1");
  EXPECT_EQ(host.row_text(4), "");
  EXPECT_TRUE(host.announced());
  EXPECT_EQ(host.local_key_handler(), nullptr);
}

TEST_F(MonitorRun, EscEndsAfterItsWait) {
  host.key_at(10, kKeyEsc);
  run();
  // The half second the key reader waited for the rest of a sequence is the pass's
  // time: the wait that ends the pass is already over.
  EXPECT_EQ(host.now_ms(), 510u);
}

TEST_F(MonitorRun, DelayOfZeroOrLessRefreshesEveryPass) {
  for (const char* delay : {"0", "-3", "1"}) {
    TestHost& h = host;
    h.set_config("DELAY", delay);
    const std::uint32_t start = h.now_ms();
    h.key_at(start + 4, kKeyEnter);
    h.clear_write_logs();
    run();
    Times expected;
    for (std::uint32_t t = start; t <= start + 4; ++t) {
      expected.push_back(t);
    }
    EXPECT_EQ(refresh_times(), expected) << delay;
  }
}

TEST_F(MonitorRun, ScrollsWithinTheNodesAndRedrawsAtOnce) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::uint32_t, std::string>> keys;
    const char* shown;
  };
  const Case cases[] = {
      {"one down", {{10, "2"}}, " 2, 3, 4"},
      {"down to the last node", {{10, "2"}, {20, "2"}}, " 3, 4, 5"},
      {"not past the last node", {{10, "222"}, {20, "2"}}, " 3, 4, 5"},
      {"down and up", {{10, "22"}, {20, "8"}}, " 2, 3, 4"},
      {"not above the first node", {{10, "2"}, {20, "888"}}, " 1, 2, 3"},
      {"cursor keys", {{10, "\x1b[B\x1b[B"}, {20, "\x1b[A"}}, " 2, 3, 4"},
  };
  for (const Case& c : cases) {
    TestHost& h = host;
    const std::uint32_t start = h.now_ms();
    for (const auto& [at, text] : c.keys) {
      h.keys_at(start + at, text);
    }
    h.key_at(start + 50, kKeyEnter);
    run();
    EXPECT_EQ(node_column(), c.shown) << c.what;
  }
}

TEST_F(MonitorRun, AScrollIsDrawnPlainlyInTheSamePass) {
  host.keys_at(10, "2");
  host.key_at(20, kKeyEnter);
  run();
  EXPECT_EQ(refresh_times(), (Times{0, 10}));
  EXPECT_EQ(host.row_text(1), " 2  Bert                               Aktivitaet 2");
  EXPECT_EQ(host.attribute_history(5, 1), (std::vector<std::uint8_t>{15, 15}));
}

TEST_F(MonitorRun, CtrlLDrawsEveryFieldAgainPlainlyAtOnce) {
  host.key_at(30, kRedrawKey);
  host.key_at(50, kKeyEnter);
  run();
  EXPECT_EQ(refresh_times(), (Times{0, 30}));
  EXPECT_EQ(host.cell(2, 1).writes.size(), 2u) << "the node number too";
  EXPECT_EQ(host.attribute_history(5, 1), (std::vector<std::uint8_t>{15, 15}));
  EXPECT_EQ(host.row_text(3), " 3  Cleo                               Aktivitaet 3");
}

TEST_F(MonitorRun, LocalCursorKeysScrollThroughTheHook) {
  host.local_key_at(10, kKeyDown);
  host.local_key_at(30, kKeyDown);
  host.local_key_at(60, kKeyUp);
  host.key_at(80, kKeyEnter);
  run();
  EXPECT_EQ(node_column(), " 2, 3, 4");
  EXPECT_EQ(refresh_times(), (Times{0, 10, 30, 60}));
}

TEST_F(MonitorRun, AChangeFromOutsideFlashesAtTheNextRefreshWhichKeepsItsPeriod) {
  host.set_config("DELAY", "1000");
  host.run_at(150, [this] { board.write_activity(2, {"Chattet"}); });
  host.run_at(1500, [this] { board.write_activity(3, {"Spielt"}); });
  host.key_at(2500, kKeyEnter);
  run();
  // Drawn at 0, flashed by the refresh at 1000, which holds the loop for 300 ms: the
  // passes count those too, so the next refresh still comes at 2000, and the clock
  // goes on a second a refresh. Nothing is cleared, so the tail of the longer old text
  // stays.
  EXPECT_EQ(host.text_at(40, 2, 12), "Chattetaet 2");
  EXPECT_EQ(host.attribute_history(40, 2), (std::vector<std::uint8_t>{15, 1, 9, 3, 11, 15}));
  EXPECT_EQ(host.cell(40, 2).writes[1].at_ms, 1000u);
  EXPECT_EQ(host.cell(40, 3).writes[1].at_ms, 2000u);
  EXPECT_EQ(refresh_times(), (Times{0, 1000, 2000}));
}

// Node counts beyond 16 signed bits: LINES and VISIBLE taken from the host's count
// hold it, the monitor scrolls, and the last node is reached.
TEST(ManyNodes, EveryNodeCountUpTo65535IsShownAndScrolled) {
  for (const std::uint16_t nodes : {std::uint16_t(40000), std::uint16_t(65535)}) {
    TestHost host;
    FixtureBoard board;
    MonitorServices services{host, board.files(), host};
    host.mutable_values().system_dir.assign(board.dir());
    host.mutable_values().node_count = nodes;
    host.set_config("TIMEX", "72");
    host.set_config("NAMEX25", "8");  // room for five digits
    board.write_activity(3, {"Chattet"});
    board.write_activity(nodes, {"Letzter Knoten"});

    const MonitorSettings settings = read_settings(host);
    EXPECT_EQ(settings.LINES, nodes);
    EXPECT_EQ(settings.VISIBLE, kMaxDisplayLines);

    host.keys_at(10, "22");
    host.key_at(20, kKeyEnter);
    EXPECT_EQ(monitor_main(services, 0, nullptr), 0);
    EXPECT_EQ(host.text_at(1, 1, 2), " 3") << nodes;
    EXPECT_EQ(host.text_at(40, 1, 7), "Chattet") << nodes;

    Screen screen(services, settings);
    screen.refresh_screen(nodes - kMaxDisplayLines);
    EXPECT_EQ(host.text_at(1, 25, 7), std::to_string(nodes) + "  ");
    EXPECT_EQ(host.text_at(40, 25, 14), "Letzter Knoten");
  }
}

}  // namespace
}  // namespace tav
