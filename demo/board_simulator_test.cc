/*
 * Runs the simulator on real files in a fixture directory and reads the results back, partly as
 * raw bytes and partly through the monitor's own readers, so that both sides must agree on the
 * formats. Time and pauses are replaced by test versions, and a fixed seed makes each run
 * repeatable. The tests cover long play, the effect of the seed, the generated configuration, and
 * which directories are accepted, refused or kept as they were.
 */
#include "demo/board_simulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "core/board_files.h"
#include "demo/demo_board.h"
#include "monitor/log_activity.h"
#include "monitor/node_status.h"
#include "monitor/settings.h"
#include "tests/support/fixture_board.h"
#include "tests/support/test_host.h"
#include "tests/support/virtual_pause.h"

namespace tav::demo {
namespace {

class FixedClock : public Clock {
 public:
  LocalTime local_time() override { return {12, 34, 56}; }
};

/// A simulator on a fixture board's directory (or a directory below it).
struct Simulation {
  Simulation(FixtureBoard& board, std::uint32_t seed, const std::string& dir)
      : simulator(board.files(), pause, clock, dir, seed) {}
  // The simulator keeps references to the pause and the clock, so both are declared before it:
  // members are built in this order and destroyed in reverse.
  VirtualPause pause;
  FixedClock clock;
  BoardSimulator simulator;
};

/// The names on line in an on-line list, one per record, empty for a free node. A
/// record whose bytes after the name are not all zero is reported as a failure.
std::vector<std::string> names_on_line(const std::string& records) {
  std::vector<std::string> names;
  // Steps by whole records; a shorter rest at the end is left out, so callers check the number of
  // names.
  for (std::size_t at = 0; at + kOnlineRecordSize <= records.size(); at += kOnlineRecordSize) {
    const std::string record = records.substr(at, kOnlineRecordSize);
    // Without a zero byte, find gives npos and the name is the entire record.
    const std::string name = record.substr(0, record.find('\0'));
    EXPECT_EQ(record.find_first_not_of('\0', name.size()), std::string::npos)
        << "record of node " << at / kOnlineRecordSize + 1 << " is not zero-filled";
    names.push_back(name);
  }
  return names;
}

std::vector<std::string> file_names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order, so the names are sorted for comparing.
  std::sort(names.begin(), names.end());
  return names;
}

// Checks the board after every one of 500 events, not just at the end, since a caller on two nodes
// could be gone again a few events later.
TEST(BoardSimulator, PlaysAConsistentBoardWithEveryFeatureShowing) {
  FixtureBoard board;
  Simulation simulation(board, 1, board.dir());
  std::string error;
  ASSERT_TRUE(simulation.simulator.set_up(error)) << error;
  const std::set<std::string_view> known_callers(callers().begin(), callers().end());
  NodeStatus status(board.files(), board.dir());
  bool saw_cp437_name = false, saw_hidden_caller = false, saw_log_off = false;
  // The list before the coming event; a name in it that is empty afterwards is a caller who logged
  // off.
  std::vector<std::string> before = names_on_line(board.read_file("ONLINE.PRO"));

  for (int event = 0; event < 500; ++event) {
    ASSERT_TRUE(simulation.simulator.step(error)) << error;
    const std::vector<std::string> names = names_on_line(board.read_file("ONLINE.PRO"));
    ASSERT_EQ(names.size(), std::size_t(kNodeCount));
    std::set<std::string> distinct;
    for (int node = 1; node <= kNodeCount; ++node) {
      const std::string& name = names[node - 1];
      saw_log_off = saw_log_off || (!before[node - 1].empty() && name.empty());
      if (name.empty()) {
        continue;
      }
      EXPECT_TRUE(known_callers.count(name)) << name;
      // insert reports false when the name is already there, which means that two nodes show one
      // caller.
      EXPECT_TRUE(distinct.insert(name).second) << name << " is on line twice";
      saw_hidden_caller = saw_hidden_caller || name == kHiddenCaller;
      saw_cp437_name = saw_cp437_name || std::any_of(name.begin(), name.end(), [](char c) {
                         // Plain char may be signed: the byte 0x84 would then be -124 and never
                         // exceed 127. As unsigned char it is 132.
                         return static_cast<unsigned char>(c) > 127;
                       });
    }
    EXPECT_TRUE(names[kFakeNode - 1].empty()) << "a caller took the fake node";
    NodeName fake;
    // The fake name is read the way the monitor gets it, while the on-line list must stay empty
    // for that node.
    status.read_node_name(kFakeNode, fake);
    EXPECT_EQ(fake.view(), kFakeName);
    before = names;
  }
  // These depend on what seed 1 draws within 500 events; a change to the weights, the cast or the
  // order of draws can call for another seed or a longer run.
  EXPECT_TRUE(saw_cp437_name);
  EXPECT_TRUE(saw_hidden_caller);
  EXPECT_TRUE(saw_log_off);
  for (const std::string& name : file_names(board.dir())) {
    // The temporaries that replace board files have names starting with a dot; none may outlive
    // its write.
    EXPECT_NE(name[0], '.') << "a replacement was left behind: " << name;
  }
  const std::string log = board.read_file(log_file_name(1));
  for (const char* word : {"RING", "CONNECT ", "NO CARRIER", "Waiting", "Event"}) {
    EXPECT_NE(log.find(word), std::string::npos) << word;
  }
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
}

TEST(BoardSimulator, OneSeedPlaysTheSameBoardAndAnotherSeedDoesNot) {
  FixtureBoard board;
  // Each run gets its own directory, and only file contents go into the history, so the differing
  // paths cannot affect the comparison.
  auto play = [&](std::uint32_t seed, const std::string& name) {
    Simulation simulation(board, seed, board.path(name + "/"));
    std::string error;
    EXPECT_TRUE(simulation.simulator.set_up(error)) << error;
    std::string history;
    for (int event = 0; event < 100; ++event) {
      EXPECT_TRUE(simulation.simulator.step(error)) << error;
      // Collected after each event, so two runs must agree at every step and not merely end alike.
      history += board.read_file(name + "/ONLINE.PRO") + board.read_file(name + "/USERDOES.1");
    }
    return history;
  };
  EXPECT_EQ(play(7, "first"), play(7, "again"));
  EXPECT_NE(play(7, "first"), play(8, "other"));
}

TEST(BoardSimulator, ItsConfigurationScrollsDisguisesAndShowsFreeNodesFromTheirLogs) {
  FixtureBoard board;
  Simulation simulation(board, 3, board.dir());
  std::string error;
  ASSERT_TRUE(simulation.simulator.set_up(error)) << error;
  TestHost host;
  // The directory must be set before read_config_files.
  host.mutable_values().config_dir.assign(board.dir());
  host.mutable_values().node_count = kNodeCount;
  host.read_config_files(board.files());
  const MonitorSettings settings = read_settings(host);

  EXPECT_GT(settings.LINES, settings.VISIBLE);
  EXPECT_EQ(settings.HIDEUSER.view(), kHiddenCaller);
  EXPECT_EQ(settings.LOGNAME.view(), kNoUserOnline);
  EXPECT_EQ(settings.log_key_count, int(log_keywords().size()));
  // A free node's log ends waiting; a caller's node log ends with the caller's CONNECT.
  const std::vector<std::string> names = names_on_line(board.read_file("ONLINE.PRO"));
  NodeActivity activity;
  // Looked at straight after set_up, when each node is either free or on line. After further steps
  // this would not hold: a node still connecting has no name on the list although its log already
  // shows CONNECT.
  for (int node = 1; node <= settings.LINES; ++node) {
    derive_log_activity(settings, board.files(), node, activity.sink());
    if (names[node - 1].empty()) {
      EXPECT_EQ(activity.view(), "Waiting for a caller") << "node " << node;
    } else {
      // 19 is the length of "Answering: CONNECT "; the speed that follows is drawn at random and
      // is not compared.
      EXPECT_EQ(activity.view().substr(0, 19), "Answering: CONNECT ") << "node " << node;
    }
  }
}

TEST(BoardSimulator, RefusesADirectoryItDidNotMake) {
  FixtureBoard board;
  board.write_file("ONLINE.PRO", "a real board's list");
  Simulation simulation(board, 1, board.dir());
  std::string error;
  EXPECT_FALSE(simulation.simulator.set_up(error));
  EXPECT_NE(error.find(board.dir()), std::string::npos) << error;
  EXPECT_EQ(board.read_file("ONLINE.PRO"), "a real board's list");
  // Not even the marker file may be made in a refused directory.
  EXPECT_EQ(file_names(board.dir()), std::vector<std::string>{"ONLINE.PRO"});
}

TEST(BoardSimulator, ARelativeBoardDirectoryGetsLogPathsFromTheRoot) {
  FixtureBoard board;
  const std::filesystem::path before = std::filesystem::current_path();
  // The working directory belongs to the whole process, so it is put back below before anything
  // else is read.
  std::filesystem::current_path(board.dir());
  std::string error;
  {
    Simulation simulation(board, 1, "relative/");
    // EXPECT and not ASSERT: an ASSERT would leave the test at once, with the working directory
    // still changed.
    EXPECT_TRUE(simulation.simulator.set_up(error)) << error;
  }
  std::filesystem::current_path(before);
  const std::string config = board.read_file("relative/TAVLIX.INI");
  // The line ends on both sides make this match one complete line, from the key to the end of the
  // path.
  EXPECT_NE(config.find("\r\nLOGFILE1=" + board.path("relative/") + "NODE1.LOG\r\n"),
            std::string::npos)
      << config;
}

// The second start finds a directory full of files and must accept it by its marker, then rewrite
// the board around the edited settings.
TEST(BoardSimulator, MakesItsDirectoryAndKeepsAnEditedConfigurationOnRestart) {
  FixtureBoard board;
  const std::string dir = board.path("new/board/");
  std::string error;
  {
    Simulation simulation(board, 1, dir);
    ASSERT_TRUE(simulation.simulator.set_up(error)) << error;
  }
  // The path is already absolute, so the file must equal monitor_config for it byte by byte.
  EXPECT_EQ(board.read_file("new/board/TAVLIX.INI"), monitor_config(dir));
  board.write_file("new/board/TAVLIX.INI", "VISIBLE=3\r\n");
  Simulation restarted(board, 2, dir);
  ASSERT_TRUE(restarted.simulator.set_up(error)) << error;
  EXPECT_EQ(board.read_file("new/board/TAVLIX.INI"), "VISIBLE=3\r\n");
}

}  // namespace
}  // namespace tav::demo
