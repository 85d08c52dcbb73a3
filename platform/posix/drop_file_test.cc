// The DOOR.SYS reader of the core on the POSIX file service: real files, a FIFO, a
// directory and a device under a drop file's name, and names planted by another user.
#include "core/drop_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/posix/posix_files.h"
#include "tests/support/fixture_board.h"

namespace tav::posix {
namespace {

/// What the drop file at `path` gives: "node N", or the message about it.
std::string outcome(const std::string& path) {
  PosixFileService files;
  std::uint16_t node = 0;
  DropFileLine line;
  const DropFileResult result = read_drop_file_node(files, path.c_str(), node, line);
  if (result == DropFileResult::found) {
    return "node " + std::to_string(node);
  }
  Text<512> message;
  describe_drop_file_failure(message.sink(), result, path, line);
  return std::string(message.view());
}

TEST(DropFileTest, TheFourthLineIsTheNode) {
  FixtureBoard board;
  const std::string path = board.path("DOOR.SYS");
  const struct {
    const char* content;
    std::string outcome;
  } cases[] = {
      {"COM1:\r\n19200\r\n8\r\n3\r\nY\r\n", "node 3"},
      {"COM0:\n0\n8\n12\n", "node 12"},
      {"COM1:\r\n19200\r\n8\r\n 7 \r\n", "node 7"},
      {"COM1:\r\n19200\r\n8\r\n65535", "node 65535"},
      {"COM1:\r\n19200\r\n8\r\n",
       "the drop file \"" + path + "\" has no fourth line (the node number)"},
      {"COM1:\r\n19200\r\n8\r\n0\r\n",
       "line 4 of the drop file \"" + path + "\" is no node number (1-65535): \"0\""},
      {"COM1:\r\n19200\r\n8\r\n65536\r\n",
       "line 4 of the drop file \"" + path + "\" is no node number (1-65535): \"65536\""},
      {"COM1:\r\n19200\r\n8\r\n3x\r\n",
       "line 4 of the drop file \"" + path + "\" is no node number (1-65535): \"3x\""},
      {"COM1:\r\n19200\r\n8\r\n\r\n",
       "line 4 of the drop file \"" + path + "\" is no node number (1-65535): \"\""},
  };
  for (const auto& c : cases) {
    board.write_file("DOOR.SYS", c.content);
    EXPECT_EQ(outcome(path), c.outcome) << c.content;
  }
}

TEST(DropFileTest, ALongLineBeforeTheNodeIsOneLine) {
  FixtureBoard board;
  // Lengths about the reader's room, so that a line ends just before, at and just
  // after a piece's end, its CR and LF apart or together, and one far longer.
  for (std::size_t length : {60, 61, 62, 63, 64, 65, 126, 127, 128, 500}) {
    for (const char* end : {"\r\n", "\n"}) {
      const std::string line(length, 'x');
      board.write_file("DOOR.SYS", line + end + line + end + "8" + end + "3" + end + "4" + end);
      EXPECT_EQ(outcome(board.path("DOOR.SYS")), "node 3") << length << " " << (end[0] == '\r');
    }
  }
}

TEST(DropFileTest, OnlyTheStartOfARegularFileIsRead) {
  FixtureBoard board;
  board.write_file("DOOR.SYS", "COM1:\r\n19200\r\n8\r\n5\r\n" + std::string(1 << 20, 'x'));
  ASSERT_EQ(::mkfifo(board.path("FIFO.SYS").c_str(), 0600), 0);
  std::filesystem::create_directory(board.path("DIR.SYS"));

  EXPECT_EQ(outcome(board.path("DOOR.SYS")), "node 5");
  // A FIFO with no writer would block a plain open for ever.
  for (const std::string& path : {board.path("FIFO.SYS"), board.path("DIR.SYS"),
                                  board.path("NONE.SYS"), std::string("/dev/null")}) {
    EXPECT_EQ(outcome(path), "cannot read the drop file \"" + path + "\" (no such regular file)");
  }
}

TEST(DropFileTest, AHardLinkPlantedInASharedDirectoryIsNotRead) {
  // Line 4 of a file only its owner may read would otherwise be quoted in the message.
  FixtureBoard board;
  board.write_file("secret", "root:x\r\n0\r\n8\r\nSECRET\r\n");
  ASSERT_EQ(::chmod(board.path("secret").c_str(), 0600), 0);
  const std::string shared = board.path("shared/");
  ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
  ASSERT_EQ(::link(board.path("secret").c_str(), (shared + "DOOR.SYS").c_str()), 0);
  EXPECT_EQ(outcome(shared + "DOOR.SYS"),
            "cannot read the drop file \"" + shared + "DOOR.SYS\" (no such regular file)");
}

}  // namespace
}  // namespace tav::posix
