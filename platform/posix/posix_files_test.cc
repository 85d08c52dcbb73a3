/*
 * Tests the POSIX file service on real files in a temporary board: which spelling a read finds,
 * and what a replacement does to the old file's mode, owner, links and leftovers. Most
 * replacements go through the helper replace, which begins, writes and commits in one go. The
 * results are then checked on the disk with stat, lstat and a listing of the directory, so that a
 * stray temporary or a second spelling shows up as an extra entry. One test runs two writers
 * against a reader in threads.
 */
#include "platform/posix/posix_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/activity_file.h"
#include "tests/support/fixture_board.h"

namespace tav::posix {
namespace {

mode_t mode_of(const std::string& path) {
  struct stat status {};
  // stat follows a link, unlike the lstat in status_of, so this gives the mode of the file a link
  // leads to.
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

bool replace(FileService& files, const std::string& path, const std::string& content) {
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
  // The modes include bits that a usual umask would take away: under 022 a new file asked for with
  // 0664 ends up as 0644, so the old mode has to be set explicitly.
  for (mode_t mode : {0600, 0640, 0664, 0604}) {
    SCOPED_TRACE(mode);
    board.write_file("userdoes.4", "old");
    ::chmod(board.path("userdoes.4").c_str(), mode);
    // Asked for in upper case while the file is in lower case: the replacement must keep the name
    // on the disk and not add a second file beside it.
    EXPECT_TRUE(replace(board.files(), board.path("USERDOES.4"), "new"));
    EXPECT_EQ(mode_of(board.path("userdoes.4")), mode);
    EXPECT_EQ(board.read_file("userdoes.4"), "new");
    EXPECT_EQ(entries(board), std::vector<std::string>{"userdoes.4"});
  }
}

TEST(PosixReplacementTest, ANewFileIsNamedInUpperCaseWithTheUmaskMode) {
  FixtureBoard board;
  // The umask belongs to the whole process, so it is fixed here to make the result predictable and
  // put back afterwards. A file asked for with 0666 under 022 gets 0644.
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

  // A directory that holds the name and a directory that does not exist must both fail at the
  // beginning, before anything is written.
  std::filesystem::create_directory(board.path("USERDOES.7"));
  EXPECT_EQ(board.files().begin_replacement(board.path("USERDOES.7").c_str()), kNoFile);
  EXPECT_EQ(board.files().begin_replacement(board.path("missing/USERDOES.1").c_str()), kNoFile);

  std::vector<std::string> names = entries(board);
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"USERDOES.6", "USERDOES.7"}));
}

struct stat status_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status;
}

// One kind of old file, and what must be true of the file under its name after the replacement.
struct WayCase {
  const char* name;
  mode_t mode;             ///< of the old file
  bool hard_linked;        ///< a second name for it
  uid_t owner;             ///< of the old file; another one than root's needs root
  bool atomic;             ///< a new file took the name (else the old one was rewritten)
  mode_t mode_afterwards;  ///< never a setuid, setgid or sticky bit
};

class PosixReplacementWayTest : public ::testing::TestWithParam<WayCase> {};

TEST_P(PosixReplacementWayTest, IsAtomicOnlyWhereTheNewFileIsWhatTheOldOneWas) {
  const WayCase& c = GetParam();
  // Only root may give a file away, so these cases are skipped for other users.
  if (c.owner != ::geteuid() && ::geteuid() != 0) {
    GTEST_SKIP() << "giving a file another owner needs root";
  }
  FixtureBoard board;
  const std::string path = board.path("USERDOES.3");
  // Longer than the new content, 32 bytes against 5, so that a rewrite in place that did not
  // shorten the file would leave a tail and fail the comparison.
  board.write_file("USERDOES.3", "an old activity that is longer\r\n");
  ASSERT_EQ(::chown(path.c_str(), c.owner, ::getegid()), 0);
  // The mode is set after the owner because chown may clear the setuid and setgid bits.
  ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
  if (c.hard_linked) {
    ASSERT_EQ(::link(path.c_str(), board.path("OTHER").c_str()), 0);
  }
  const struct stat before = status_of(path);

  EXPECT_TRUE(replace(board.files(), path, "new\r\n"));

  const struct stat after = status_of(path);
  // A new file is made while the old one still exists, so the two cannot share an inode number: a
  // changed number means that a new file took the name, the same number that the old one was
  // rewritten.
  EXPECT_EQ(after.st_ino != before.st_ino, c.atomic);
  EXPECT_EQ(after.st_mode & 07777, c.mode_afterwards);
  EXPECT_EQ(after.st_uid, c.owner);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(board.read_file("USERDOES.3"), "new\r\n");
  if (c.hard_linked) {
    // The second name still leads to the old inode, so it shows the new text only if that inode
    // was rewritten.
    EXPECT_EQ(board.read_file("OTHER"), "new\r\n");
  }
}

// The owners 0 and 65534 make their cases run only as root, or as that very user. The special bits
// go whichever way is taken: 07755 becomes 0755 with a new file, and 06750 becomes 0750 in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, PosixReplacementWayTest,
    ::testing::Values(WayCase{"own_file", 0640, false, ::geteuid(), true, 0640},
                      WayCase{"read_only_own_file_as_root", 0444, false, 0, true, 0444},
                      WayCase{"setuid_bits_dropped", 07755, false, ::geteuid(), true, 0755},
                      WayCase{"hard_linked", 0640, true, ::geteuid(), false, 0640},
                      WayCase{"hard_linked_setuid_bits_dropped", 06750, true, ::geteuid(), false,
                              0750},
                      WayCase{"another_owner_restored_by_root", 0604, false, 65534, true, 0604}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PosixReplacementTest, ASymlinkIsReplacedByAPlainFileAndItsTargetIsNotTouched) {
  FixtureBoard board;
  board.write_file("program", "setuid program");
  ::chmod(board.path("program").c_str(), 04755);
  ASSERT_EQ(::symlink(board.path("program").c_str(), board.path("USERDOES.2").c_str()), 0);
  const mode_t old_mask = ::umask(022);
  EXPECT_TRUE(replace(board.files(), board.path("USERDOES.2"), "new"));
  ::umask(old_mask);

  const struct stat written = status_of(board.path("USERDOES.2"));
  // status_of does not follow links, so a regular file here proves that the link itself is gone.
  // The mode 0644 comes from the umask; taking it from the link's target would have given 0755 or
  // 04755.
  EXPECT_TRUE(S_ISREG(written.st_mode));
  EXPECT_EQ(written.st_mode & 07777, mode_t(0644));
  EXPECT_EQ(board.read_file("USERDOES.2"), "new");
  EXPECT_EQ(board.read_file("program"), "setuid program");
  EXPECT_EQ(mode_of(board.path("program")), mode_t(04755));
}

// A dead writer's temporary (of any machine) is found in its slot, wherever the slot
// the new writer takes lies; a young one and another file's are left alone.
TEST(PosixReplacementTest, ADeadWritersTemporaryOfTheSameFileGoesOnceAMinuteOld) {
  for (const char* young : {".USERDOES.3.tav-0", ".USERDOES.3.tav-6"}) {
    FixtureBoard board;
    const std::vector<std::string> old_ones = {".USERDOES.3.tav-1", ".USERDOES.3.tav-7",
                                               ".USERDOES.4.tav-0"};
    for (const std::string& name : old_ones) {
      board.write_file(name, "half");
      // Access time and modification time, in that order, both set well past the one-minute limit.
      const struct timespec two_minutes_ago[2] = {{::time(nullptr) - 120, 0},
                                                  {::time(nullptr) - 120, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, board.path(name).c_str(), two_minutes_ago, 0), 0);
    }
    board.write_file(young, "a writer still at work");

    EXPECT_TRUE(replace(board.files(), board.path("USERDOES.3"), "new"));

    std::vector<std::string> names = entries(board);
    std::sort(names.begin(), names.end());
    // The dot sorts before the letters, so the temporaries come first. The old temporary of
    // USERDOES.4 stays, since only those of the file being written are cleared.
    EXPECT_EQ(names, (std::vector<std::string>{young, ".USERDOES.4.tav-0", "USERDOES.3"}));
  }
}

// Every slot taken by live writers: the temporary takes a name of its own, and the
// write is made all the same.
TEST(PosixReplacementTest, AWriterFindsRoomWhenEverySlotIsTaken) {
  FixtureBoard board;
  for (int slot = 0; slot < 8; ++slot) {
    board.write_file(".USERDOES.3.tav-" + std::to_string(slot), "a writer still at work");
  }
  EXPECT_TRUE(replace(board.files(), board.path("USERDOES.3"), "new"));
  EXPECT_EQ(board.read_file("USERDOES.3"), "new");
  // Eight temporaries of the other writers and the file itself.
  EXPECT_EQ(entries(board).size(), 9u) << "no temporary left behind";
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
  // The file exists with a valid content before any thread starts, so the reader has no excuse for
  // finding it missing, even on its first try.
  board.write_file("USERDOES.3", *contents.begin());

  // The same work on any machine; the bound on time is only there to end a run whose
  // writers hang, and is far beyond what the work takes on a busy one.
  constexpr int kReplacementsEach = 300;
  const auto hung_after = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  std::atomic<bool> hung{false};
  std::atomic<int> writers_left{2};
  std::atomic<int> failed_writes{0};
  auto writer = [&](bool with_name) {
    // Each thread has a service of its own, because a service keeps its open files and listings
    // without locks.
    PosixFileService files;
    struct NoPause : Pause {
      void pause(std::uint32_t) override {}
    } no_pause;
    const std::vector<std::string>& lines = with_name ? two_lines : one_line;
    for (int i = 0; i < kReplacementsEach && !hung; ++i) {
      const std::string& line = lines[std::size_t(i) % lines.size()];
      const WriteResult result =
          with_name ? write_activity_file(files, no_pause, path.c_str(), line, "Ann Other")
                    : write_activity_file(files, no_pause, path.c_str(), line);
      // Failures are only counted here and checked in the main thread after both writers are
      // joined.
      failed_writes += result == WriteResult::written ? 0 : 1;
    }
    // Reached after a hang is flagged too, so the count falls to zero whichever way the loop ends.
    --writers_left;
  };
  std::thread tavset_like(writer, false);
  std::thread tavfake_like(writer, true);

  PosixFileService files;
  int reads = 0;
  int bad_reads = 0;
  std::string first_bad;
  while (writers_left > 0 && !hung) {
    hung = std::chrono::steady_clock::now() > hung_after;
    const FileHandle file = files.open_read(path.c_str());
    std::string read;
    if (file != kNoFile) {
      char buffer[256];
      int count;
      // The position is the number of bytes read so far. The descriptor stays with the file that
      // was opened, so a replacement between two reads does not mix old and new text.
      while ((count = files.read_at(file, FilePosition(read.size()), buffer, sizeof buffer)) > 0) {
        read.append(buffer, std::size_t(count));
      }
      files.close(file);
    }
    ++reads;
    if (file == kNoFile || contents.count(read) == 0) {
      // Only the first bad read is kept for the message; the rest are counted.
      if (bad_reads++ == 0) {
        first_bad = file == kNoFile ? "(no file)" : read;
      }
    }
  }
  tavset_like.join();
  tavfake_like.join();

  EXPECT_FALSE(hung) << "the writers did not end";
  EXPECT_EQ(bad_reads, 0) << "first: " << first_bad;
  EXPECT_EQ(failed_writes, 0);
  EXPECT_GT(reads, 0);
  EXPECT_EQ(entries(board), std::vector<std::string>{"USERDOES.3"});
}

/// What `files` reads of `path`, up to 64 bytes; "" when it does not open.
std::string read_through(FileService& files, const std::string& path) {
  const FileHandle file = files.open_read(path.c_str());
  if (file == kNoFile) {
    return {};
  }
  char bytes[64];
  const int count = files.read_at(file, 0, bytes, sizeof bytes);
  files.close(file);
  return count > 0 ? std::string(bytes, std::size_t(count)) : std::string();
}

TEST(PosixFilesTest, OneSpellingIsReadByAFixedRuleAndAFifoHidesNoOther) {
  FixtureBoard board;
  const std::string asked = board.path("tavlix.ini");
  board.write_file("TAVLIX.INI", "upper");
  board.write_file("Tavlix.ini", "mixed");
  // Upper case letters come before lower case in byte order, so "TAVLIX.INI" precedes "Tavlix.ini"
  // at the second letter.
  EXPECT_EQ(read_through(board.files(), asked), "upper");  // the first in byte order
  board.write_file("tavlix.ini", "lower");
  EXPECT_EQ(read_through(board.files(), asked), "lower");  // the name as asked
  ASSERT_EQ(::unlink(asked.c_str()), 0);
  ASSERT_EQ(::mkfifo(asked.c_str(), 0644), 0);
  // The FIFO has the exact name but is no regular file, so the search goes on to the other
  // spellings.
  EXPECT_EQ(read_through(board.files(), asked), "upper");  // never waits on the FIFO
  ASSERT_EQ(::unlink(board.path("TAVLIX.INI").c_str()), 0);
  ASSERT_EQ(::unlink(board.path("Tavlix.ini").c_str()), 0);
  EXPECT_EQ(read_through(board.files(), asked), "");
  // With no other spelling left, the failure reported is that of the FIFO, which is EINVAL in the
  // system's words, and not that of a missing file.
  EXPECT_EQ(board.files().last_failure().reason, "Invalid argument");
}

}  // namespace
}  // namespace tav::posix
