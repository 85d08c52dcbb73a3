/*
 * Builds small directory trees on the real file system and checks what open_guarded,
 * WalkedDirectories and the board's file service make of them: the bytes read, or a refusal with
 * its name, owner and message. Two tables hold most of the cases, one varying the owner and mode
 * of a directory that holds a link, the other the names planted along a path. Tests that give a
 * name to another user need root and skip themselves otherwise, so a run as an ordinary user
 * covers just the plain opens and the hard link in an unshared directory.
 */
#include "platform/posix/guarded_open.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/support/fixture_board.h"

namespace tav::posix {
namespace {

/// The user a planted link belongs to: nobody on Debian.
constexpr uid_t kOtherUser = 65534;

/// Reads what `open` opened, and closes it; "" when it failed.
std::string content_of(const GuardedOpen& open) {
  // A failed open holds no descriptor, so there is nothing to read or close.
  if (open.descriptor < 0) {
    return {};
  }
  // One read of at most 64 bytes is enough for the short texts written here; a longer fixture
  // would come back cut off.
  char bytes[64];
  // The descriptor is closed after this read although `open` keeps its old number, so a result may
  // be passed in only once.
  const ssize_t count = ::read(open.descriptor, bytes, sizeof bytes);
  ::close(open.descriptor);
  return count > 0 ? std::string(bytes, std::size_t(count)) : std::string();
}

// ASSERT_EQ returns from this helper alone, so after a failure the caller still goes on, with the
// test marked as failed. lchown changes the link itself, where chown would change its target, and
// a group of -1 leaves the group as it is.
void make_link(const std::string& target, const std::string& link, uid_t owner) {
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
  ASSERT_EQ(::lchown(link.c_str(), owner, gid_t(-1)), 0) << link;
}

TEST(GuardedOpenTest, PlainFilesOpenAndOtherKindsAreNamed) {
  FixtureBoard board;
  board.write_file("USERDOES.1", "Liest Mail\r\n");
  // A FIFO without a writer would hold up a blocking open for reading, so this entry also shows
  // that the open does not wait.
  ASSERT_EQ(::mkfifo(board.path("USERDOES.2").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(board.path("USERDOES.3").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("USERDOES.4", board.path("USERDOES.4").c_str()), 0);  // a loop
  // A link that leads nowhere must give the same ENOENT as USERDOES.6, which is not there at all.
  ASSERT_EQ(::symlink("gone", board.path("USERDOES.5").c_str()), 0);

  const GuardedOpen plain = open_guarded(board.path("USERDOES.1"));
  // Ten characters and the two bytes of the line end make 12.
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
  // This is 0 once the test gets here, so a directory owner of 0 in the table is the reader as
  // well.
  const uid_t me = ::geteuid();
  struct Case {
    const char* what;
    uid_t directory_owner;
    mode_t directory_mode;
    uid_t link_owner;
    bool followed;
  };
  // The sticky bit changes no outcome: 0777 and 01777 both refuse the other user's link. Group
  // write alone (0775) is enough to make a directory shared, while at 0755 even a link of user
  // 65534 is followed.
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
    // The directory judged lies in the reader's own, so that it is trusted itself.
    FixtureBoard board;
    // Root can read this file whatever its mode, so it is the rule and not the permission bits
    // that has to stop the open.
    board.write_file("secret", "0600 bytes");
    ::chmod(board.path("secret").c_str(), 0600);
    const std::string directory = board.path("shared");
    const std::string online_list = directory + "/ONLINE.PRO";
    ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
    make_link(board.path("secret"), online_list, c.link_owner);
    ASSERT_EQ(::chown(directory.c_str(), c.directory_owner, gid_t(-1)), 0);
    // Set by chmod after the link and the owner are in place, because the mode given to mkdir is
    // cut down by the umask.
    ASSERT_EQ(::chmod(directory.c_str(), c.directory_mode), 0);

    const GuardedOpen opened = open_guarded(online_list);
    if (c.followed) {
      EXPECT_EQ(content_of(opened), "0600 bytes");
    } else {
      EXPECT_EQ(opened.descriptor, -1);
      EXPECT_EQ(opened.error, EACCES);
      EXPECT_EQ(opened.planted, online_list);
      EXPECT_EQ(opened.planted_by, c.link_owner);
      // The expected text names the link's owner, so it holds where user 65534 is called nobody.
      EXPECT_EQ(why_not_opened(online_list, opened),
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
  // The walk goes from USERDOES.3 to planted and would go on to secret. The first link is the
  // reader's and is followed; the second is another user's in a 01777 directory, so the walk must
  // stop there.
  make_link(shared.path("planted"), board.path("USERDOES.3"), ::geteuid());
  const GuardedOpen opened = open_guarded(board.path("USERDOES.3"));
  EXPECT_EQ(opened.descriptor, -1);
  EXPECT_EQ(opened.planted, shared.path("planted"));
  // The name refused is not the one asked for, so the message says "its link" and gives the path,
  // where a refusal of the asked name itself says "a link".
  EXPECT_EQ(why_not_opened(board.path("USERDOES.3"), opened),
            "its link " + shared.path("planted") +
                " of user nobody in a directory others may write, not followed: only the "
                "reader's and the directory owner's links are");

  // Relative links lead on from the directory each lies in.
  ASSERT_EQ(::mkdir(board.path("data").c_str(), 0755), 0);
  board.write_file("secret", "mine");
  make_link("data/USERDOES.4", board.path("USERDOES.4"), ::geteuid());
  // Read from data, ".." leads back to the board, so USERDOES.4 goes by data/USERDOES.4 to the
  // board's secret. Taken from the board's directory instead, "../secret" would name a file
  // outside it.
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
  // On disk the name is in lower case, so this open has to find it by ignoring case, while the
  // next one asks for it exactly. Both must come to the same refusal.
  EXPECT_EQ(board.files().open_read(board.path("USERDOES.3").c_str()), kNoFile);
  EXPECT_EQ(board.files().open_read(board.path("userdoes.3").c_str()), kNoFile);
}

// Every name of a path through a shared directory, as another user could plant it.
// The board holds root's secret (0600) and a directory anyone may write.
struct PlantCase {
  const char* what;
  /// Plants in `shared` (a directory anyone may write, in `board`) and gives the
  /// path the reader opens.
  std::string (*plant)(FixtureBoard& board, const std::string& shared);
  Refusal refusal;      ///< none: the file is read
  const char* content;  ///< what is read, when it is
  const char* planted;  ///< the name refused, after `shared`
};

void as_other_user(const std::string& path) {
  ASSERT_EQ(::lchown(path.c_str(), kOtherUser, gid_t(-1)), 0) << path;
}

void hard_link(const std::string& target, const std::string& link) {
  ASSERT_EQ(::link(target.c_str(), link.c_str()), 0) << link;
}

// The lambdas capture nothing, so they convert to the plain function pointer in PlantCase. They
// return a string, which rules out ASSERT_EQ in their bodies, hence EXPECT_EQ. `shared` ends in a
// slash, so names are appended to it directly.
const PlantCase kPlantCases[] = {
    {"a link to another user's directory in place of a directory of the path",
     [](FixtureBoard& board, const std::string& shared) {
       // This directory lies beside the shared one, so it is the link node2 inside `shared` that
       // gets refused, before the link within is reached.
       EXPECT_EQ(::mkdir(board.path("theirs").c_str(), 0755), 0);
       make_link(board.path("secret"), board.path("theirs/NODE2.LOG"), kOtherUser);
       as_other_user(board.path("theirs"));
       make_link(board.path("theirs"), shared + "node2", kOtherUser);
       return shared + "node2/NODE2.LOG";
     },
     Refusal::link, "", "node2"},
    {"another user's directory in the path, holding a link of theirs",
     [](FixtureBoard& board, const std::string& shared) {
       // With mode 0755 this directory is not shared, so the link inside would pass if judged
       // alone. Refusing to enter another user's directory is what stops the open.
       EXPECT_EQ(::mkdir((shared + "node2").c_str(), 0755), 0);
       make_link(board.path("secret"), shared + "node2/NODE2.LOG", kOtherUser);
       as_other_user(shared + "node2");
       return shared + "node2/NODE2.LOG";
     },
     Refusal::directory, "", "node2"},
    {"the reader's own link to a directory of theirs",
     [](FixtureBoard& board, const std::string& shared) {
       EXPECT_EQ(::mkdir(board.path("logs").c_str(), 0755), 0);
       board.write_file("logs/NODE2.LOG", "log line");
       // The link lies in a shared directory but belongs to the reader, and so does the directory
       // it leads to.
       make_link(board.path("logs"), shared + "node2", ::geteuid());
       return shared + "node2/NODE2.LOG";
     },
     Refusal::none, "log line", ""},
    {"a hard link to the reader's secret",
     [](FixtureBoard& board, const std::string& shared) {
       // A hard link has the owner and mode of its file, so this one looks like the reader's own.
       // The count of two links together with mode 0600 is what gets it refused.
       hard_link(board.path("secret"), shared + "USERDOES.3");
       return shared + "USERDOES.3";
     },
     Refusal::hard_links, "", "USERDOES.3"},
    {"a hard link to a file everyone may read",
     [](FixtureBoard& board, const std::string& shared) {
       board.write_file("public", "public bytes");
       // Two links again, and the reader's file again; being readable by everyone is the one
       // difference that lets it open.
       EXPECT_EQ(::chmod(board.path("public").c_str(), 0644), 0);
       hard_link(board.path("public"), shared + "USERDOES.3");
       return shared + "USERDOES.3";
     },
     Refusal::none, "public bytes", ""},
    {"another user's plain file, bytes of their own",
     [](FixtureBoard& board, const std::string& shared) {
       // With a single link the file's owner does not matter, unless it is the settings file, as
       // in the next case.
       board.write_file("shared/USERDOES.3", "Gast liest");
       as_other_user(shared + "USERDOES.3");
       return shared + "USERDOES.3";
     },
     Refusal::none, "Gast liest", ""},
    {"another user's settings file in any letter case",
     [](FixtureBoard& board, const std::string& shared) {
       board.write_file("shared/tavlix.ini", "LOGFILE2=/etc/shadow\r\n");
       as_other_user(shared + "tavlix.ini");
       return shared + "tavlix.ini";
     },
     Refusal::settings_owner, "", "tavlix.ini"},
    {"the reader's settings file",
     [](FixtureBoard& board, const std::string& shared) {
       board.write_file("shared/TAVLIX.INI", "LINES=2\r\n");
       return shared + "TAVLIX.INI";
     },
     Refusal::none, "LINES=2\r\n", ""},
    {"a hard link to a settings file everyone may read",
     [](FixtureBoard& board, const std::string& shared) {
       board.write_file("public", "LINES=2\r\n");
       EXPECT_EQ(::chmod(board.path("public").c_str(), 0644), 0);
       // The same file under an ordinary name would be read, as above. For the settings file a
       // second link is enough for a refusal, even at 0644 and owned by the reader.
       hard_link(board.path("public"), shared + "Tavlix.Ini");
       return shared + "Tavlix.Ini";
     },
     Refusal::hard_links, "", "Tavlix.Ini"},
};

TEST(GuardedOpenTest, EveryNameOfAPathIsJudgedInTheDirectoryItLiesIn) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root can give a name to another user";
  }
  for (const PlantCase& c : kPlantCases) {
    SCOPED_TRACE(c.what);
    FixtureBoard board;
    board.write_file("secret", "0600 bytes");
    ASSERT_EQ(::chmod(board.path("secret").c_str(), 0600), 0);
    const std::string shared = board.path("shared/");
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    // A umask of 022 would turn mkdir's 0777 into 0755, and the directory would then not count as
    // shared.
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    const std::string path = c.plant(board, shared);

    const GuardedOpen opened = open_guarded(path);
    EXPECT_EQ(opened.refusal, c.refusal);
    if (c.refusal == Refusal::none) {
      EXPECT_EQ(content_of(opened), c.content);
      continue;
    }
    EXPECT_EQ(opened.descriptor, -1);
    EXPECT_EQ(opened.error, EACCES);
    EXPECT_EQ(opened.planted, shared + c.planted);
    // The hard links lead to files root made, so their owner is 0; the other refused names were
    // given to kOtherUser.
    EXPECT_EQ(opened.planted_by, c.refusal == Refusal::hard_links ? 0 : kOtherUser);
    EXPECT_NE(why_not_opened(path, opened).find("in a directory others may write, not"),
              std::string::npos)
        << why_not_opened(path, opened);
    // The same through the file service, kept directories and all.
    board.files().begin_board_read();
    EXPECT_EQ(board.files().open_read(path.c_str()), kNoFile);
    // The service must pass on the same text as the direct open, and must not mark the refusal as
    // passing.
    EXPECT_EQ(board.files().last_failure().reason, why_not_opened(path, opened));
    EXPECT_FALSE(board.files().last_failure().passing);
  }
}

TEST(GuardedOpenTest, AHardLinkInADirectoryOnlyItsOwnerMayWriteIsRead) {
  FixtureBoard board;
  board.write_file("secret", "0600 bytes");
  ASSERT_EQ(::chmod(board.path("secret").c_str(), 0600), 0);
  // The file now has two links and mode 0600, which a shared directory would refuse; here the link
  // count is not held against it.
  hard_link(board.path("secret"), board.path("USERDOES.3"));
  EXPECT_EQ(content_of(open_guarded(board.path("USERDOES.3"))), "0600 bytes");
}

TEST(GuardedOpenTest, ADirectoryKeptForAReadIsWalkedAgainInTheNext) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root can give a link to another user";
  }
  FixtureBoard board;
  board.write_file("secret", "0600 bytes");
  ASSERT_EQ(::chmod(board.path("secret").c_str(), 0600), 0);
  // The board's directory is made shared so that the link put in place of node2 later falls under
  // the rule.
  ASSERT_EQ(::chmod(board.dir().c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(board.path("node2").c_str(), 0755), 0);
  board.write_file("node2/NODE2.LOG", "log line");
  const std::string log = board.path("node2/NODE2.LOG");
  WalkedDirectories walked;
  // Directories are kept only once a read has begun.
  walked.begin_read();
  EXPECT_EQ(content_of(walked.open(log)), "log line");
  // Swapped for a planted link meanwhile: the read goes on in the directory judged.
  ASSERT_EQ(::rename(board.path("node2").c_str(), board.path("old").c_str()), 0);
  ASSERT_EQ(::mkdir(board.path("theirs").c_str(), 0755), 0);
  make_link(board.path("secret"), board.path("theirs/NODE2.LOG"), kOtherUser);
  make_link(board.path("theirs"), board.path("node2"), kOtherUser);
  // The kept descriptor stays with the directory itself, now named old, so the log is still found
  // there although the path leads elsewhere.
  EXPECT_EQ(content_of(walked.open(log)), "log line");
  // Letting go of the kept directories makes the next open walk the path again and meet the
  // planted link.
  walked.begin_read();
  EXPECT_EQ(walked.open(log).refusal, Refusal::link);
}

}  // namespace
}  // namespace tav::posix
