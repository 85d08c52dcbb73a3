#include "core/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture_board.h"
#include "tests/support/memory_files.h"

namespace tav {
namespace {

constexpr FilePosition kAnySize = 1 << 20;

/// Every line read from `content` through a buffer of `Room` bytes, until nothing
/// could be read, with at most `limit` bytes read.
template <std::size_t Room>
std::vector<std::string> lines_of(const std::string& content, FilePosition limit = kAnySize) {
  FixtureBoard board;
  board.write_file("F", content);
  TextFileReader reader(board.files(), board.path("F").c_str(), limit);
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

// The texts are zero-ended: what follows a zero byte in its line is not text.
TEST(TextFileReader, ZeroByteEndsTheTextOfItsLine) {
  using namespace std::string_literals;
  EXPECT_EQ(lines_of<80>("ab\0cd\r\nef\r\n"s), (Lines{"ab\n", "ef\n"}));
  EXPECT_EQ(lines_of<80>("\0x\r\n\0"s), (Lines{"\n", ""}));
  EXPECT_EQ(lines_of<80>("ab\0c\x1A"s), (Lines{"ab"}));
  // In a line read in pieces, the piece with the zero ends the line.
  EXPECT_EQ(lines_of<4>("abcdef\0gh\r\nxy\n"s), (Lines{"abc", "def", "\n", "xy\n"}));
  EXPECT_EQ(lines_of<4>("abcde\0gh\r\n"s), (Lines{"abc", "de\n"}));
}

TEST(TextFileReader, ReadsNoMoreThanItsLimit) {
  EXPECT_EQ(lines_of<80>("one\r\ntwo\r\n", 7), (Lines{"one\n", "tw"}));
  EXPECT_EQ(lines_of<80>(std::string(5000, 'x'), 0), Lines{});
  const std::vector<std::string> pieces = lines_of<80>(std::string(5000, 'x'), 1000);
  EXPECT_EQ(pieces.size(), 13u);  // 12 of 79 and the last 52
}

/// The read calls a reader makes, and where.
class CountedReads : public MemoryFileService {
 public:
  std::vector<FilePosition> reads;
  int read_at(FileHandle file, FilePosition position, char* buffer, int size) override {
    reads.push_back(position);
    return MemoryFileService::read_at(file, position, buffer, size);
  }
};

// A regular file gives fewer bytes than asked only at its end, so a short file costs
// one read, and a reader goes on where it wants without a call to move there.
TEST(TextFileReader, AShortReadIsTheEnd) {
  CountedReads files;
  files.files["/f"] = "Liest Mails\r\nFake\r\n";
  TextFileReader reader(files, "/f", kAnySize);
  EXPECT_EQ(reader.size(), 19);
  Text<80> line;
  while (reader.read_line(line.sink())) {
  }
  EXPECT_EQ(files.reads, std::vector<FilePosition>{0});
  files.files["/f"] = std::string(1500, 'x');
  reader.start_at(1000);
  while (reader.read_line(line.sink())) {
  }
  EXPECT_EQ(files.reads, (std::vector<FilePosition>{0, 1000}));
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
  TextFileReader reader(board.files(), board.path("NONE").c_str(), kAnySize);
  EXPECT_FALSE(reader.is_open());
  Text<8> line("x");
  EXPECT_FALSE(reader.read_line(line.sink()));
  EXPECT_TRUE(line.empty());
}

TEST(TextFileReader, FindsUpperCaseFileByLowerCaseName) {
  FixtureBoard board;
  board.write_file("ONLINE.PRO", "x\r\n");
  TextFileReader reader(board.files(), board.path("online.pro").c_str(), kAnySize);
  EXPECT_TRUE(reader.is_open());
}

}  // namespace
}  // namespace tav
