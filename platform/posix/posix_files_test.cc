#include "platform/posix/posix_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/activity_file.h"
#include "tests/fixture_board.h"

namespace tav {
namespace {

mode_t mode_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

bool replace(PosixFileService& files, const std::string& path, const std::string& content) {
  const FileHandle file = files.begin_replacement(path.c_str());
  return file != kNoFile && files.write(file, content.data(), int(content.size())) &&
         files.commit_replacement(file);
}

std::vector<std::string> entries(const FixtureBoard& board) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(board.dir())) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(PosixReplacementTest, KeepsThePermissionBitsOfTheFileItReplaces) {
  FixtureBoard board;
  for (mode_t mode : {0600, 0640, 0664, 0604}) {
    SCOPED_TRACE(mode);
    board.write_file("userdoes.4", "old");
    ::chmod(board.path("userdoes.4").c_str(), mode);
    EXPECT_TRUE(replace(board.files(), board.path("USERDOES.4"), "new"));
    EXPECT_EQ(mode_of(board.path("userdoes.4")), mode);
    EXPECT_EQ(board.read_file("userdoes.4"), "new");
    EXPECT_EQ(entries(board), std::vector<std::string>{"userdoes.4"});
  }
}

TEST(PosixReplacementTest, ANewFileIsNamedInUpperCaseWithTheUmaskMode) {
  FixtureBoard board;
  const mode_t old_mask = ::umask(022);
  EXPECT_TRUE(replace(board.files(), board.path("userdoes.5"), "new"));
  ::umask(old_mask);
  EXPECT_EQ(entries(board), std::vector<std::string>{"USERDOES.5"});
  EXPECT_EQ(mode_of(board.path("USERDOES.5")), mode_t(0644));
}

TEST(PosixReplacementTest, AnAbandonedOrImpossibleReplacementLeavesNothingBehind) {
  FixtureBoard board;
  board.write_file("USERDOES.6", "old");
  const FileHandle file = board.files().begin_replacement(board.path("USERDOES.6").c_str());
  ASSERT_NE(file, kNoFile);
  EXPECT_TRUE(board.files().write(file, "new", 3));
  board.files().abandon_replacement(file);
  EXPECT_EQ(board.read_file("USERDOES.6"), "old");

  std::filesystem::create_directory(board.path("USERDOES.7"));
  EXPECT_EQ(board.files().begin_replacement(board.path("USERDOES.7").c_str()), kNoFile);
  EXPECT_EQ(board.files().begin_replacement(board.path("missing/USERDOES.1").c_str()), kNoFile);

  std::vector<std::string> names = entries(board);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"USERDOES.6", "USERDOES.7"}));
}

// Two writers, one as tavset and one as tavfake, replace one node's file over and
// over while a reader opens and reads it in a loop: every read must be one of the
// written contents, whole, and the file must never be missing.
TEST(PosixReplacementTest, AReaderSeesOnlyWholeContentsWhileWritersReplaceTheFile) {
  FixtureBoard board;
  const std::string path = board.path("USERDOES.3");
  const std::vector<std::string> one_line = {"Reading the news", "In a door game called Legend"};
  const std::vector<std::string> two_lines = {"Chatting", "Uploading a rather long file name"};
  std::set<std::string> contents;
  for (const std::string& line : one_line) {
    contents.insert(line + "\r\n");
  }
  for (const std::string& line : two_lines) {
    contents.insert(line + "\r\nAnn Other\r\n");
  }
  board.write_file("USERDOES.3", *contents.begin());

  constexpr int kReplacementsEach = 2000;
  const auto give_up_at = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::atomic<int> writers_left{2};
  std::atomic<int> failed_writes{0};
  auto writer = [&](bool with_name) {
    PosixFileService files;
    struct NoPause : Pause {
      void pause(std::uint32_t) override {}
    } no_pause;
    const std::vector<std::string>& lines = with_name ? two_lines : one_line;
    for (int i = 0; i < kReplacementsEach && std::chrono::steady_clock::now() < give_up_at; ++i) {
      const std::string& line = lines[std::size_t(i) % lines.size()];
      const WriteResult result =
          with_name ? write_activity_file(files, no_pause, path.c_str(), line, "Ann Other")
                    : write_activity_file(files, no_pause, path.c_str(), line);
      failed_writes += result == WriteResult::written ? 0 : 1;
    }
    --writers_left;
  };
  std::thread tavset_like(writer, false);
  std::thread tavfake_like(writer, true);

  PosixFileService files;
  int reads = 0;
  int bad_reads = 0;
  std::string first_bad;
  while (writers_left > 0) {
    const FileHandle file = files.open_read(path.c_str());
    std::string read;
    if (file != kNoFile) {
      char buffer[256];
      int count;
      while ((count = files.read(file, buffer, sizeof buffer)) > 0) {
        read.append(buffer, std::size_t(count));
      }
      files.close(file);
    }
    ++reads;
    if (file == kNoFile || contents.count(read) == 0) {
      if (bad_reads++ == 0) {
        first_bad = file == kNoFile ? "(no file)" : read;
      }
    }
  }
  tavset_like.join();
  tavfake_like.join();

  EXPECT_EQ(bad_reads, 0) << "first: " << first_bad;
  EXPECT_EQ(failed_writes, 0);
  EXPECT_GT(reads, 0);
  EXPECT_EQ(entries(board), std::vector<std::string>{"USERDOES.3"});
}

}  // namespace
}  // namespace tav
