/*
 * Checks the warnings about a board by building real directories, modes, links and owners on disk
 * and comparing the complete list of messages. Since whole vectors are compared, an extra, missing
 * or reordered warning fails a test as surely as a changed word. The fixture's helper runs the
 * check on one board through the POSIX platform, and each test on it first puts the board in a
 * state and then asks. Cases that need files of another user run only as root and are skipped
 * otherwise. The last test covers printing alone, with captured streams.
 */
#include "hosted/board_warnings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/posix/posix_platform.h"
#include "tests/support/as_ordinary_user.h"
#include "tests/support/captured_streams.h"
#include "tests/support/fixture_board.h"

namespace tav::posix {
namespace {

/// What the monitor shows of a board without a readable on-line list.
const std::string kEveryNodeFree = "every node shows as free (\"No User OnLine\")";

class BoardWarnings : public ::testing::Test {
 protected:
  // Both directories are the same board, so one list can hold warnings about the on-line list, the
  // activity files and the settings. Values and platform are made anew at each call, so a test may
  // change the board between two calls.
  std::vector<std::string> warnings() {
    HostValues values;
    values.system_dir.assign(board_.dir());
    values.config_dir.assign(board_.dir());
    PosixPlatform platform(0, nullptr);
    return board_warnings(platform, values);
  }
  FixtureBoard board_;
};

TEST_F(BoardWarnings, NoneForAReadableBoardWithOrWithoutSettings) {
  board_.write_online({"Anna"});
  EXPECT_TRUE(warnings().empty());
  board_.write_file("TAVLIX.INI", "DELAY=500\r\n");
  EXPECT_TRUE(warnings().empty());
}

TEST_F(BoardWarnings, AMissingOnLineListSaysEveryNodeIsFree) {
  // With no spelling on disk to report, the path carries the upper-case name.
  EXPECT_EQ(warnings(), std::vector<std::string>{board_.path("ONLINE.PRO") +
                                                 ": no on-line list here; " + kEveryNodeFree});
}

TEST_F(BoardWarnings, ADirectoryInAFilesPlaceIsNamed) {
  // Lower case on purpose: the warning must name the spelling found on disk.
  ASSERT_EQ(::mkdir(board_.path("online.pro").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(board_.path("tavlix.ini").c_str(), 0755), 0);
  const std::vector<std::string> expected{
      board_.path("online.pro") + ": the on-line list cannot be read: not a regular file; " +
          kEveryNodeFree,
      board_.path("tavlix.ini") +
          ": the settings file cannot be read: not a regular file; the defaults apply"};
  EXPECT_EQ(warnings(), expected);
}

TEST_F(BoardWarnings, AnotherUsersFilesAreNamedWithTheReason) {
  board_.write_online({"Anna"});
  board_.write_file("TAVLIX.INI", "DELAY=500\r\n");
  ASSERT_EQ(::chmod(board_.path("ONLINE.PRO").c_str(), 0), 0);
  ASSERT_EQ(::chmod(board_.path("TAVLIX.INI").c_str(), 0), 0);
  // The directory itself must stay open to an ordinary user; otherwise the failure would come from
  // the directory and not from the two files of mode 0. The modes are set before the change of
  // user, as chmod is for the owner or root.
  ASSERT_EQ(::chmod(board_.dir().c_str(), 0755), 0);
  const AsOrdinaryUser user;  // root reads every file
  ASSERT_TRUE(user.ordinary());
  const std::vector<std::string> expected{
      board_.path("ONLINE.PRO") + ": the on-line list cannot be read: Permission denied; " +
          kEveryNodeFree,
      board_.path("TAVLIX.INI") +
          ": the settings file cannot be read: Permission denied; the defaults apply"};
  EXPECT_EQ(warnings(), expected);
}

TEST_F(BoardWarnings, LinksAnotherUserPlantedAreNamedWithTheirOwner) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root can give a link to another user";
  }
  board_.write_file("key", "secret");
  // Others may write here, which is what makes the owner of a link matter.
  ASSERT_EQ(::chmod(board_.dir().c_str(), 0777), 0);
  // Four links, but the expected count of activity files is 2: online.pro has its own warning, and
  // USERDOES.OLD has no node number as its extension.
  for (const char* name : {"online.pro", "USERDOES.3", "userdoes.12", "USERDOES.OLD"}) {
    ASSERT_EQ(::symlink("key", board_.path(name).c_str()), 0);
    // lchown changes the link's own owner; chown would follow it and give away "key" instead.
    ASSERT_EQ(::lchown(board_.path(name).c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::symlink("key", board_.path("USERDOES.4").c_str()), 0);  // root's own
  const std::string why =
      "a link of user nobody in a directory others may write, not followed: only the "
      "reader's and the directory owner's links are";
  // The activity files in one warning, as the check says them: how many, and the first.
  const std::vector<std::string> expected{
      board_.path("online.pro") + ": the on-line list cannot be read: " + why + "; " +
          kEveryNodeFree,
      board_.path("USERDOES.3") + ": 2 activity files cannot be read, the first this one: " + why +
          "; their nodes show \"zur Zeit keine Info\" and no fake name"};
  EXPECT_EQ(warnings(), expected);
}

TEST_F(BoardWarnings, EverySpellingOfTheSettingsFileNotReadIsNamedBesideTheOneRead) {
  board_.write_online({"Anna"});
  board_.write_file("TAVLIX.INI", "LINES=2\r\n");
  board_.write_file("tavlix.ini", "LINES=3\r\n");
  // A FIFO must be recognised without a blocking open for reading, which would wait for a writer
  // and hang the test. It is named second because "A" (0x41) sorts before "a" (0x61).
  ASSERT_EQ(::mkfifo(board_.path("Tavlix.ini").c_str(), 0644), 0);
  // tavlix.ini as asked is read; the others are named in byte order.
  const std::vector<std::string> expected{
      board_.path("TAVLIX.INI") + ": another spelling of the settings file; it is not read; " +
          board_.path("tavlix.ini") + " is",
      board_.path("Tavlix.ini") +
          ": another spelling of the settings file: not a regular file; it is not read; " +
          board_.path("tavlix.ini") + " is"};
  EXPECT_EQ(warnings(), expected);
}

TEST_F(BoardWarnings, APlantedSettingsFileAndAHardLinkedActivityFileAreNamedWithTheirOwner) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root can give a file to another user";
  }
  board_.write_online({"Anna"});
  board_.write_file("TAVLIX.INI", "LINES=2\r\n");
  board_.write_file("tavlix.ini", "LOGFILE2=/etc/shadow\r\n");
  // With this spelling owned by another user, TAVLIX.INI is expected to be the one read.
  ASSERT_EQ(::chown(board_.path("tavlix.ini").c_str(), 65534, 65534), 0);
  board_.write_file("secret", "0600 bytes");
  ASSERT_EQ(::chmod(board_.path("secret").c_str(), 0600), 0);
  // The second name brings the link count to 2. The file is root's, as is the reader, yet it is
  // refused because mode 0600 does not let everyone read it.
  ASSERT_EQ(::link(board_.path("secret").c_str(), board_.path("USERDOES.2").c_str()), 0);
  // The sticky bit limits who may remove names, not who may add them, so the directory still
  // counts as one others may write.
  ASSERT_EQ(::chmod(board_.dir().c_str(), 01777), 0);
  const std::vector<std::string> expected{
      board_.path("USERDOES.2") +
          ": 1 activity file cannot be read, the first this one: a file of user root with 2 "
          "hard links in a directory others may write, not read: anyone there may have linked "
          "it, so only one the reader's or the directory owner's that everyone may read is; "
          "their nodes show \"zur Zeit keine Info\" and no fake name",
      board_.path("tavlix.ini") +
          ": another spelling of the settings file: a settings file of user nobody in a "
          "directory others may write, not read: only the reader's and the directory owner's "
          "settings are; it is not read; " +
          board_.path("TAVLIX.INI") + " is"};
  EXPECT_EQ(warnings(), expected);
}

TEST(PrintedWarnings, NameTheProgramAndShowAPathsControlBytesAsQuestionMarks) {
  std::string output;
  std::string error;
  CapturedStreams streams(output, error);
  // The literal is split after \x07 because a hex escape takes every hex digit that follows:
  // "\x07dir" would be read as \x07d and "ir". ESC and BEL each become "?", while the printable
  // "[2J" stays.
  print_warnings("tavlix",
                 {"no ONLINE.PRO in /bbs/\x1b[2J\x07"
                  "dir/: every node shows as free",
                  "b"},
                 streams);
  EXPECT_EQ(error,
            "tavlix: warning: no ONLINE.PRO in /bbs/?[2J?dir/: every node shows as free\n"
            "tavlix: warning: b\n");
  EXPECT_EQ(output, "");
}

}  // namespace
}  // namespace tav::posix
