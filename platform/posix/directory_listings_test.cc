#include "platform/posix/directory_listings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "monitor/node_status.h"
#include "tests/support/fixture_board.h"
#include "tests/support/forwarding_file_service.h"

namespace tav::posix {
namespace {

/// Sets the board directory's modification time to `seconds_ago` seconds before now.
void set_directory_time(const FixtureBoard& board, int seconds_ago) {
  const timespec when{std::time(nullptr) - seconds_ago, 0};
  const timespec times[2] = {when, when};
  ASSERT_EQ(::utimensat(AT_FDCWD, board.dir().c_str(), times, 0), 0);
}

/// Sets the board directory's modification time to `seconds_ago` seconds before now,
/// with a fraction of a second, as a file system that keeps fractions dates it.
void set_fine_directory_time(const FixtureBoard& board, int seconds_ago) {
  const timespec when{std::time(nullptr) - seconds_ago, 123456789};
  const timespec times[2] = {when, when};
  ASSERT_EQ(::utimensat(AT_FDCWD, board.dir().c_str(), times, 0), 0);
}

TEST(DirectoryListings, FindsANameInAnyLetterCase) {
  FixtureBoard board;
  board.write_file("USERDOES.3", "x");
  DirectoryListings listings;
  EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.3")), board.path("USERDOES.3"));
  EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.4")), "");
  EXPECT_EQ(listings.find_ignoring_case(board.path("none/userdoes.4")), "");
}

// A settled directory's listing is used again while its time stays: a change that
// kept the time (as within FAT's two seconds) is not seen, a changed time is.
TEST(DirectoryListings, ASettledDirectoryIsReadOnceWhileItsTimeStays) {
  FixtureBoard board;
  board.write_file("USERDOES.3", "x");
  set_directory_time(board, 3600);
  DirectoryListings listings;
  EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.3")), board.path("USERDOES.3"));

  ASSERT_EQ(std::rename(board.path("USERDOES.3").c_str(), board.path("USERDOES.4").c_str()), 0);
  set_directory_time(board, 3600);
  EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.3")), board.path("USERDOES.3"));
  EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.4")), "");

  set_directory_time(board, 1800);
  EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.3")), "");
  EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.4")), board.path("USERDOES.4"));
}

// A listing of a directory changed a moment ago is never trusted: the same time may
// hide a second change.
TEST(DirectoryListings, ARecentlyChangedDirectoryIsReadAgain) {
  FixtureBoard board;
  board.write_file("USERDOES.3", "x");
  set_directory_time(board, 0);
  DirectoryListings listings;
  EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.4")), "");
  board.write_file("USERDOES.4", "x");
  set_directory_time(board, 0);
  EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.4")), board.path("USERDOES.4"));
}

// Where the times have fractions of a second, a change a second back is settled: the
// listing is used again while the time stays (a change that kept it is not seen).
TEST(DirectoryListings, AFineTimeSettlesWithinTheKernelsTick) {
  FixtureBoard board;
  board.write_file("USERDOES.3", "x");
  set_fine_directory_time(board, 1);
  DirectoryListings listings;
  listings.begin_read();
  EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.3")), board.path("USERDOES.3"));
  ASSERT_EQ(std::rename(board.path("USERDOES.3").c_str(), board.path("USERDOES.4").c_str()), 0);
  set_fine_directory_time(board, 1);
  listings.begin_read();
  EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.3")), board.path("USERDOES.3"));
}

// A listing made while the time was recent is not trusted later either, once the time
// has grown old: a second change in the same tick may have come after the listing.
TEST(DirectoryListings, AListingMadeTooSoonIsNeverUsedAgain) {
  FixtureBoard board;
  board.write_file("USERDOES.3", "x");
  set_directory_time(board, 1);  // whole seconds: settled after three
  const std::time_t listed_at = std::time(nullptr);
  DirectoryListings listings;
  listings.begin_read();
  EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.4")), "");
  if (std::time(nullptr) - listed_at > 1) {
    GTEST_SKIP() << "the machine stalled: the listing may have been made after the settle";
  }
  board.write_file("USERDOES.4", "x");
  set_directory_time(board, std::time(nullptr) - listed_at + 1);  // the time of the listing
  ::usleep(2500 * 1000);  // the time lies more than three seconds back now
  listings.begin_read();
  EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.4")), board.path("USERDOES.4"));
}

// A watch that begins keeps a listing that still holds, and then changes it only by
// its news; one whose directory changed since is made again.
TEST(DirectoryListings, AWatchBeginsFromAListingThatStillHolds) {
  for (const bool changed : {false, true}) {
    FixtureBoard board;
    board.write_file("USERDOES.3", "x");
    set_directory_time(board, 3600);
    DirectoryListings listings;
    listings.begin_read();
    EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.4")), "");
    board.write_file("USERDOES.4", "x");
    set_directory_time(board, changed ? 1800 : 3600);
    listings.set_watched(board.dir(), true);
    listings.begin_read();
    EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.4")),
              changed ? board.path("USERDOES.4") : "")
        << (changed ? "made again" : "kept");
  }
}

// However many names are looked up and however recently the directory changed, it is
// listed once in a read of the board: a file made during the read is found in the next.
TEST(DirectoryListings, ADirectoryIsListedOnceInARead) {
  FixtureBoard board;
  set_directory_time(board, 0);
  DirectoryListings listings;
  listings.begin_read();
  EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.3")), "");
  board.write_file("USERDOES.3", "x");
  EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.3")), "");
  listings.begin_read();
  EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.3")), board.path("USERDOES.3"));
}

// A watched directory's listing is kept, whatever its time says, and changes only as
// the watch tells; when the watch ends, the directory is listed again.
TEST(DirectoryListings, AWatchedListingChangesOnlyByTheWatchsNews) {
  FixtureBoard board;
  board.write_file("USERDOES.3", "x");
  set_directory_time(board, 0);
  DirectoryListings listings;
  listings.set_watched(board.dir(), true);
  EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.4")), "");
  board.write_file("USERDOES.4", "x");
  listings.begin_read();
  EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.4")), "") << "kept";
  listings.entry_added(board.dir(), "USERDOES.4");
  EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.4")), board.path("USERDOES.4"));
  listings.entry_removed(board.dir(), "USERDOES.3");
  EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.3")), "");

  // Two spellings of one name: the other is found once the first is gone.
  listings.entry_added(board.dir(), "userdoes.4");
  listings.entry_removed(board.dir(), "USERDOES.4");
  EXPECT_EQ(listings.find_ignoring_case(board.path("USERDOES.4")), board.path("userdoes.4"));

  listings.set_watched(board.dir(), false);
  EXPECT_EQ(listings.find_ignoring_case(board.path("userdoes.3")), board.path("USERDOES.3"));
}

// The same through a refresh's reads: node 9's file, made in another letter case while
// the refresh reads node 5 in a directory that has just changed, is seen by the next
// refresh only; the eight missing files before it cost one listing, not eight.
TEST(DirectoryListings, ARefreshListsTheBoardOnce) {
  FixtureBoard board;
  board.write_online({});
  set_directory_time(board, 0);
  struct MakesAFileMidRefresh : ForwardingFileService {
    using ForwardingFileService::ForwardingFileService;
    FileHandle open_read(const char* path) override {
      if (std::string_view(path).ends_with("USERDOES.5")) {
        board->write_file("userdoes.9", "Spaet\r\n");
      }
      return ForwardingFileService::open_read(path);
    }
    const FixtureBoard* board = nullptr;
  } files(board.files());
  files.board = &board;
  const auto activity_of_node_9 = [&] {
    NodeStatus status(files, board.dir());
    NodeActivity activity;
    for (int node = 1; node <= 9; ++node) {
      status.read_node_activity(node, activity);
    }
    return std::string(activity.view());
  };
  EXPECT_EQ(activity_of_node_9(), kNoActivityInfo);
  EXPECT_EQ(activity_of_node_9(), "Spaet");
}

}  // namespace
}  // namespace tav::posix
