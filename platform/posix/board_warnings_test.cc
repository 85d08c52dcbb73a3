#include "hosted/board_warnings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/posix/posix_platform.h"
#include "tests/captured_streams.h"
#include "tests/fixture_board.h"

namespace tav::posix {
namespace {

class BoardWarnings : public ::testing::Test {
 protected:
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
  EXPECT_EQ(warnings(), std::vector<std::string>{"no ONLINE.PRO in " + board_.dir() +
                                                 ": every node shows as free"});
}

TEST_F(BoardWarnings, ADirectoryInAFilesPlaceIsNamed) {
  ASSERT_EQ(::mkdir(board_.path("online.pro").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(board_.path("tavlix.ini").c_str(), 0755), 0);
  const std::vector<std::string> expected{
      "cannot read " + board_.path("online.pro") +
          " (not a regular file): every node shows as free",
      "cannot read " + board_.path("tavlix.ini") + " (not a regular file): the defaults stand"};
  EXPECT_EQ(warnings(), expected);
}

TEST_F(BoardWarnings, AnotherUsersFilesAreNamedWithTheReason) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root reads every file";
  }
  board_.write_online({"Anna"});
  board_.write_file("TAVLIX.INI", "DELAY=500\r\n");
  ASSERT_EQ(::chmod(board_.path("ONLINE.PRO").c_str(), 0), 0);
  ASSERT_EQ(::chmod(board_.path("TAVLIX.INI").c_str(), 0), 0);
  const std::vector<std::string> expected{
      "cannot read " + board_.path("ONLINE.PRO") + " (Permission denied): every node shows as free",
      "cannot read " + board_.path("TAVLIX.INI") + " (Permission denied): the defaults stand"};
  EXPECT_EQ(warnings(), expected);
}

TEST_F(BoardWarnings, LinksAnotherUserPlantedAreNamedWithTheirOwner) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root can give a link to another user";
  }
  board_.write_file("key", "secret");
  ASSERT_EQ(::chmod(board_.dir().c_str(), 0777), 0);
  for (const char* name : {"online.pro", "USERDOES.3", "userdoes.12", "USERDOES.OLD"}) {
    ASSERT_EQ(::symlink("key", board_.path(name).c_str()), 0);
    ASSERT_EQ(::lchown(board_.path(name).c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::symlink("key", board_.path("USERDOES.4").c_str()), 0);  // root's own
  const std::string why =
      " (a link of user nobody in a directory others may write, not followed: only the "
      "reader's and the directory owner's links are)";
  const std::vector<std::string> expected{
      "cannot read " + board_.path("online.pro") + why + ": every node shows as free",
      "cannot read " + board_.path("USERDOES.3") + why + ": its node shows no activity of its own",
      "cannot read " + board_.path("userdoes.12") + why +
          ": its node shows no activity of its own"};
  EXPECT_EQ(warnings(), expected);
}

TEST(PrintedWarnings, NameTheProgramAndShowAPathsControlBytesAsQuestionMarks) {
  std::string output;
  std::string error;
  CapturedStreams streams(output, error);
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
