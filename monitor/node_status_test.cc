/*
 * Writes small boards to disk and checks which name and activity a NodeStatus reads back from
 * them. A table of cases covers node 3 with and without an on-line list, a user and an activity
 * file; single tests cover an unterminated record and the letter case of file names. Each test
 * writes its files before it reads, because a NodeStatus keeps the list open and remembers a free
 * node's activity.
 */
#include "monitor/node_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture_board.h"

namespace tav {
namespace {

struct NodeCase {
  const char* what;
  bool with_online_list;
  std::vector<std::string> online;    // one name per node, "" for a free node
  std::vector<std::string> userdoes;  // node 3's activity file; empty: no file
  std::string expected_name;
  std::string expected_activity;
};

class NodeStatusCases : public ::testing::TestWithParam<NodeCase> {};

TEST_P(NodeStatusCases, NameAndActivityOfNode3) {
  const NodeCase& c = GetParam();
  FixtureBoard board;
  if (c.with_online_list) {
    board.write_online(c.online);
  }
  if (!c.userdoes.empty()) {
    board.write_activity(3, c.userdoes);
  }
  NodeStatus status(board.files(), board.dir());
  NodeName name;
  NodeActivity activity;
  status.read_node_name(3, name);
  status.read_node_activity(3, activity);
  EXPECT_EQ(name.view(), c.expected_name);
  EXPECT_EQ(activity.view(), c.expected_activity);
}

const std::string kLong100(100, 'x');

INSTANTIATE_TEST_SUITE_P(
    Board, NodeStatusCases,
    ::testing::Values(
        NodeCase{"user on line",
                 true,
                 {"", "", "Anna Berg"},
                 {"Liest Mails"},
                 "Anna Berg",
                 "Liest Mails"},
        NodeCase{"free node with fake name",
                 true,
                 {"A", "B", ""},
                 {"Chattet", "Fake Max"},
                 "Fake Max",
                 "Chattet"},
        NodeCase{
            "free node, one line", true, {"A", "B", ""}, {"Chattet"}, "No User OnLine", "Chattet"},
        NodeCase{"free node, no file",
                 true,
                 {"A", "B", ""},
                 {},
                 "No User OnLine",
                 "zur Zeit keine Info"},
        NodeCase{
            "no on-line list", false, {}, {"Chattet", "Fake Max"}, "No User OnLine", "Chattet"},
        NodeCase{"list shorter than the record",
                 true,
                 {"A", "B"},
                 {"Chattet", "Fake"},
                 "Fake",
                 "Chattet"},
        NodeCase{"long fake name",
                 true,
                 {"A", "B", ""},
                 {"x", std::string(50, 'n')},
                 std::string(36, 'n'),
                 "x"},
        NodeCase{"long first line",
                 true,
                 {"A", "B", ""},
                 {kLong100, "Fake Max"},
                 "Fake Max",
                 kLong100.substr(0, 79)},
        NodeCase{"first line of exactly 79",
                 true,
                 {"A", "B", ""},
                 {std::string(79, 'y'), "Fake Max"},
                 "Fake Max",
                 std::string(79, 'y')},
        NodeCase{"empty activity file", true, {"A", "B", ""}, {""}, "No User OnLine", ""}),
    [](const auto& info) {
      // GoogleTest wants names of letters, digits and underscores, so "user on line" becomes
      // "user_on_line". The cast keeps isalnum from getting a negative value.
      std::string name = info.param.what;
      for (char& c : name) {
        if (!isalnum(static_cast<unsigned char>(c))) {
          c = '_';
        }
      }
      return name;
    });

TEST(NodeStatus, RecordWithoutTerminatorGivesAtMost63Characters) {
  FixtureBoard board;
  // Node 1's record is 64 letters with no zero byte; node 2's record follows directly.
  board.write_file("ONLINE.PRO",
                   std::string(64, 'R') + std::string("Next") + std::string(60, '\0'));
  NodeStatus status(board.files(), board.dir());
  NodeName name;
  status.read_node_name(1, name);
  // All 64 bytes are letters, but a NodeName has room for 63 and its terminator, so the last one
  // is dropped. Node 2 is still read from offset 64.
  EXPECT_EQ(name.view(), std::string(63, 'R'));
  status.read_node_name(2, name);
  EXPECT_EQ(name.view(), "Next");
}

TEST(NodeStatus, FilesAreFoundInAnyLetterCase) {
  FixtureBoard board;
  board.write_file("online.pro", std::string("Eva") + std::string(61, '\0'));
  board.write_file("userdoes.1", "Spielt\r\n");
  NodeStatus status(board.files(), board.dir());
  NodeName name;
  NodeActivity activity;
  status.read_node_name(1, name);
  status.read_node_activity(1, activity);
  EXPECT_EQ(name.view(), "Eva");
  EXPECT_EQ(activity.view(), "Spielt");
}

}  // namespace
}  // namespace tav
