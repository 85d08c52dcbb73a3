#include "core/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixture_board.h"

namespace tav {
namespace {

/// Every line read from `content` through a buffer of `Room` bytes, until nothing
/// could be read.
template <std::size_t Room>
std::vector<std::string> lines_of(const std::string& content) {
  FixtureBoard board;
  board.write_file("F", content);
  TextFileReader reader(board.files(), board.path("F").c_str());
  EXPECT_TRUE(reader.is_open());
  std::vector<std::string> lines;
  Text<Room> line;
  while (reader.read_line(line.sink())) {
    lines.emplace_back(line.view());
  }
  EXPECT_TRUE(reader.at_end());
  return lines;
}

using Lines = std::vector<std::string>;

TEST(TextFileReader, ReadsDosAndUnixLines) {
  EXPECT_EQ(lines_of<80>("one\r\ntwo\nthree"), (Lines{"one\n", "two\n", "three"}));
  EXPECT_EQ(lines_of<80>("a\rb\r\n"), (Lines{"a\rb\n"}));
  EXPECT_EQ(lines_of<80>(""), Lines{});
  EXPECT_EQ(lines_of<80>("\r\n\r\n"), (Lines{"\n", "\n"}));
}

TEST(TextFileReader, CtrlZEndsTheText) {
  EXPECT_EQ(lines_of<80>("kept\r\n\x1A"
                         "dropped\r\n"),
            (Lines{"kept\n"}));
}

TEST(TextFileReader, LongLineContinuesInTheNextRead) {
  // Room 4: three characters a read; the CR LF that does not fit comes as its own line.
  EXPECT_EQ(lines_of<4>("abcdefg\r\nxyz\r\n"), (Lines{"abc", "def", "g\n", "xyz", "\n"}));
}

TEST(TextFileReader, CrLfAcrossTheBlockBufferIsOneNewline) {
  const std::string first(TextFileReader::kBlockSize - 1, 'a');
  EXPECT_EQ(lines_of<TextFileReader::kBlockSize + 1>(first + "\r\nb\r\n"),
            (Lines{first + "\n", "b\n"}));
}

TEST(TextFileReader, MissingFileIsNotOpenAndReadsNothing) {
  FixtureBoard board;
  TextFileReader reader(board.files(), board.path("NONE").c_str());
  EXPECT_FALSE(reader.is_open());
  Text<8> line("x");
  EXPECT_FALSE(reader.read_line(line.sink()));
  EXPECT_TRUE(line.empty());
}

TEST(TextFileReader, FindsUpperCaseFileByLowerCaseName) {
  FixtureBoard board;
  board.write_file("ONLINE.PRO", "x\r\n");
  TextFileReader reader(board.files(), board.path("online.pro").c_str());
  EXPECT_TRUE(reader.is_open());
}

}  // namespace
}  // namespace tav
