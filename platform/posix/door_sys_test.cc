/*
 * Checks the reader on real files in a fixture board: which fourth lines count as a node number,
 * and that a missing, oversized or special file gets an answer too.
 */
#include "platform/posix/door_sys.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/fixture_board.h"

namespace tav {
namespace {

TEST(DoorSysTest, TheFourthLineIsTheNode) {
  struct Case {
    const char* content;
    bool found;
    std::uint16_t node;
  };
  // 65535 is the most a uint16_t holds, so 65536 must be refused, not wrapped to 0; blanks around
  // the 7 and a missing last line end are allowed.
  const Case cases[] = {
      {"COM1:\r\n19200\r\n8\r\n3\r\nY\r\n", true, 3}, {"COM0:\n0\n8\n12\n", true, 12},
      {"COM1:\r\n19200\r\n8\r\n 7 \r\n", true, 7},    {"COM1:\r\n19200\r\n8\r\n65535", true, 65535},
      {"COM1:\r\n19200\r\n8\r\n", false, 0},          {"COM1:\r\n19200\r\n8\r\n0\r\n", false, 0},
      {"COM1:\r\n19200\r\n8\r\n65536\r\n", false, 0}, {"COM1:\r\n19200\r\n8\r\n3x\r\n", false, 0},
      {"COM1:\r\n19200\r\n8\r\n\r\n", false, 0},
  };
  FixtureBoard board;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    board.write_file("DOOR.SYS", c.content);
    // Fresh for each case: a success does not clear error, so an earlier failure's text would
    // break the emptiness check below.
    std::uint16_t node = 0;
    std::string error;
    EXPECT_EQ(node_from_door_sys(board.path("DOOR.SYS"), node, error), c.found) << error;
    EXPECT_EQ(error.empty(), c.found);
    if (c.found) {
      EXPECT_EQ(node, c.node);
    }
  }
  std::uint16_t node = 0;
  std::string error;
  EXPECT_FALSE(node_from_door_sys(board.path("NONE.SYS"), node, error));
  EXPECT_NE(error.find("NONE.SYS"), std::string::npos);
}

TEST(DoorSysTest, OnlyTheStartOfARegularFileIsRead) {
  FixtureBoard board;
  // The fourth line ends before a mebibyte of x with no line end, which must not change the
  // result.
  board.write_file("DOOR.SYS", "COM1:\r\n19200\r\n8\r\n5\r\n" + std::string(1 << 20, 'x'));
  ASSERT_EQ(::mkfifo(board.path("FIFO.SYS").c_str(), 0600), 0);
  std::filesystem::create_directory(board.path("DIR.SYS"));

  std::uint16_t node = 0;
  std::string error;
  EXPECT_TRUE(node_from_door_sys(board.path("DOOR.SYS"), node, error)) << error;
  EXPECT_EQ(node, 5);
  // A FIFO with no writer would block a plain open for ever.
  for (const std::string& path :
       {board.path("FIFO.SYS"), board.path("DIR.SYS"), std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    // One error string serves all three paths, since each failure assigns the whole message anew.
    EXPECT_FALSE(node_from_door_sys(path, node, error));
    EXPECT_EQ(error, "cannot read the drop file \"" + path + "\" (no such regular file)");
  }
}

}  // namespace
}  // namespace tav
