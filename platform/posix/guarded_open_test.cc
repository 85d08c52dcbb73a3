#include "platform/posix/guarded_open.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/fixture_board.h"

namespace tav::posix {
namespace {

/// The user a planted link belongs to: nobody on Debian.
constexpr uid_t kOtherUser = 65534;

/// Reads what `open` opened, and closes it; "" when it failed.
std::string content_of(const GuardedOpen& open) {
  if (open.descriptor < 0) {
    return {};
  }
  char bytes[64];
  const ssize_t count = ::read(open.descriptor, bytes, sizeof bytes);
  ::close(open.descriptor);
  return count > 0 ? std::string(bytes, std::size_t(count)) : std::string();
}

void make_link(const std::string& target, const std::string& link, uid_t owner) {
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
  ASSERT_EQ(::lchown(link.c_str(), owner, gid_t(-1)), 0) << link;
}

TEST(GuardedOpenTest, PlainFilesOpenAndOtherKindsAreNamed) {
  FixtureBoard board;
  board.write_file("USERDOES.1", "Liest Mail\r\n");
  ASSERT_EQ(::mkfifo(board.path("USERDOES.2").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(board.path("USERDOES.3").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("USERDOES.4", board.path("USERDOES.4").c_str()), 0);  // a loop
  ASSERT_EQ(::symlink("gone", board.path("USERDOES.5").c_str()), 0);

  const GuardedOpen plain = open_guarded(board.path("USERDOES.1"));
  EXPECT_EQ(plain.size, 12);
  EXPECT_EQ(content_of(plain), "Liest Mail\r\n");
  for (const char* name : {"USERDOES.2", "USERDOES.3"}) {
    const GuardedOpen other = open_guarded(board.path(name));
    EXPECT_EQ(other.descriptor, -1) << name;
    EXPECT_EQ(why_not_opened(board.path(name), other), "not a regular file") << name;
  }
  EXPECT_EQ(open_guarded(board.path("USERDOES.4")).error, ELOOP);
  EXPECT_EQ(open_guarded(board.path("USERDOES.5")).error, ENOENT);
  EXPECT_EQ(open_guarded(board.path("USERDOES.6")).error, ENOENT);
}

// The rule, case by case: who made the link, who owns its directory and who else may
// write there. Making a link of another user's takes root.
TEST(GuardedOpenTest, ALinkIsFollowedOnlyWhenNoOtherUserCanHavePlantedIt) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root can give a link to another user";
  }
  const uid_t me = ::geteuid();
  struct Case {
    const char* what;
    uid_t directory_owner;
    mode_t directory_mode;
    uid_t link_owner;
    bool followed;
  };
  const Case cases[] = {
      {"the reader's own link in a shared directory", 0, 01777, me, true},
      {"the directory owner's link in a shared directory", kOtherUser - 1, 0777, kOtherUser - 1,
       true},
      {"another user's link in a world-writable directory", 0, 0777, kOtherUser, false},
      {"another user's link in a sticky directory", 0, 01777, kOtherUser, false},
      {"another user's link in a group-writable directory", 0, 0775, kOtherUser, false},
      {"another user's link where only the owner may write", 0, 0755, kOtherUser, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FixtureBoard board;
    board.write_file("secret", "0600 bytes");
    ::chmod(board.path("secret").c_str(), 0600);
    make_link(board.path("secret"), board.path("ONLINE.PRO"), c.link_owner);
    ASSERT_EQ(::chown(board.dir().c_str(), c.directory_owner, gid_t(-1)), 0);
    ASSERT_EQ(::chmod(board.dir().c_str(), c.directory_mode), 0);

    const GuardedOpen opened = open_guarded(board.path("ONLINE.PRO"));
    if (c.followed) {
      EXPECT_EQ(content_of(opened), "0600 bytes");
    } else {
      EXPECT_EQ(opened.descriptor, -1);
      EXPECT_EQ(opened.error, EACCES);
      EXPECT_EQ(opened.planted_link, board.path("ONLINE.PRO"));
      EXPECT_EQ(opened.planted_by, c.link_owner);
      EXPECT_EQ(why_not_opened(board.path("ONLINE.PRO"), opened),
                "a link of user nobody in a directory others may write, not followed: only "
                "the reader's and the directory owner's links are");
    }
  }
}

TEST(GuardedOpenTest, EveryLinkOfAChainIsJudgedWhereItLies) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root can give a link to another user";
  }
  FixtureBoard board;
  FixtureBoard shared;
  shared.write_file("secret", "0600 bytes");
  ASSERT_EQ(::chmod(shared.dir().c_str(), 01777), 0);
  // The reader's own link leads to another user's link in a shared directory.
  make_link(shared.path("secret"), shared.path("planted"), kOtherUser);
  make_link(shared.path("planted"), board.path("USERDOES.3"), ::geteuid());
  const GuardedOpen opened = open_guarded(board.path("USERDOES.3"));
  EXPECT_EQ(opened.descriptor, -1);
  EXPECT_EQ(opened.planted_link, shared.path("planted"));
  EXPECT_EQ(why_not_opened(board.path("USERDOES.3"), opened),
            "its link " + shared.path("planted") +
                " of user nobody in a directory others may write, not followed: only the "
                "reader's and the directory owner's links are");

  // Relative links lead on from the directory each lies in.
  ASSERT_EQ(::mkdir(board.path("data").c_str(), 0755), 0);
  board.write_file("secret", "mine");
  make_link("data/USERDOES.4", board.path("USERDOES.4"), ::geteuid());
  make_link("../secret", board.path("data/USERDOES.4"), ::geteuid());
  EXPECT_EQ(content_of(open_guarded(board.path("USERDOES.4"))), "mine");
}

TEST(GuardedOpenTest, TheFileServiceCountsAPlantedLinkAsNoFileInAnyLetterCase) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root can give a link to another user";
  }
  FixtureBoard board;
  board.write_file("secret", "0600 bytes");
  ASSERT_EQ(::chmod(board.dir().c_str(), 0777), 0);
  make_link(board.path("secret"), board.path("userdoes.3"), kOtherUser);
  EXPECT_EQ(board.files().open_read(board.path("USERDOES.3").c_str()), kNoFile);
  EXPECT_EQ(board.files().open_read(board.path("userdoes.3").c_str()), kNoFile);
}

}  // namespace
}  // namespace tav::posix
