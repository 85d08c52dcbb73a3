#include "platform/posix/inotify_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/support/fixture_board.h"

namespace tav::posix {
namespace {

using News = ChangeWatch::News;

/// The nodes `watch` tells changed, into `nodes`; true for every node.
bool take_changed_nodes(InotifyWatch& watch, std::vector<int>& nodes) {
  nodes.clear();
  return watch.take_changed_nodes(
      [](void* context, int node) { static_cast<std::vector<int>*>(context)->push_back(node); },
      &nodes);
}

// The watch on a fixture board whose node 1 takes its activity from a log file in a
// directory of its own.
struct WatchedBoard {
  WatchedBoard() { watch.set_up_again(); }

  static MonitorSettings with_log(const FixtureBoard& board) {
    std::filesystem::create_directory(board.path("logs"));
    MonitorSettings settings;
    settings.LINES = 1;
    settings.LOGFILE[0].assign(board.path("logs/node1.log"));
    return settings;
  }

  /// Replaces `name` as the writers do; news taken between begin and commit goes to
  /// `during`.
  void replace(const std::string& name, News* during = nullptr) {
    FileService& files = board.files();
    const FileHandle file = files.begin_replacement(board.path(name).c_str());
    ASSERT_NE(file, kNoFile);
    ASSERT_TRUE(files.write(file, "x\r\n", 3));
    if (during != nullptr) {
      *during = watch.take_news();
    }
    ASSERT_TRUE(files.commit_replacement(file));
  }

  FixtureBoard board;
  MonitorSettings settings = with_log(board);
  DirectoryListings listings;
  InotifyWatch watch{settings, board.dir(), listings};
};

// A replacement renamed into place is whole, and only the on-line list, which a
// caller's activity file may follow, asks for a settle.
TEST(InotifyWatch, TellsOfTheBoardFilesInAnyCaseAndOfAWriteUnderWay) {
  struct Case {
    const char* name;
    bool changed;
    News::Settle settle = News::Settle::none;
  };
  const Case cases[] = {
      {"USERDOES.1", true},
      {"userdoes.12", true},
      {"ONLINE.PRO", true, News::Settle::pair},
      {"online.pro", true, News::Settle::pair},
      {"logs/NODE1.LOG", true},
      {"logs/node2.log", false},
      {"USERDOES", false},
      {"FILES.BBS", false},
      // The log as LOGFILE1 names it, and names in a case neither it nor DOS writes:
      // found once the file is there under that name (a new one is made in upper case).
      {"logs/node1.log", true},
      {"logs/Node1.Log", true},
      {"Online.Pro", true, News::Settle::pair},
      {"UserDoes.3", true},
  };
  for (const bool existed : {false, true}) {
    for (const Case& c : cases) {
      WatchedBoard watched;
      ASSERT_TRUE(watched.watch.watching());
      if (existed) {
        watched.board.write_file(c.name, "old\r\n");
        watched.watch.take_news();
      }
      News during;
      watched.replace(c.name, &during);
      const News after = watched.watch.take_news();
      EXPECT_EQ(during.changed, c.changed) << c.name;
      EXPECT_EQ(during.writing, c.changed) << c.name << ": the temporary is there";
      EXPECT_EQ(after.changed, c.changed) << c.name;
      EXPECT_FALSE(after.writing) << c.name;
      if (c.changed) {
        EXPECT_EQ(after.settle, c.settle) << c.name << (existed ? ", replaced" : ", made");
      }
      EXPECT_FALSE(watched.watch.take_news().changed) << c.name << ": told once";
    }
  }
}

// A file written in place may be caught half written: its news asks for a settle.
TEST(InotifyWatch, AFileWrittenInPlaceAsksForASettle) {
  WatchedBoard watched;
  watched.board.write_file("USERDOES.1", "old\r\n");
  watched.watch.take_news();
  {
    std::ofstream file(watched.board.path("USERDOES.1"), std::ios::in | std::ios::out);
    file << "new";
  }
  const News news = watched.watch.take_news();
  EXPECT_TRUE(news.changed);
  EXPECT_EQ(news.settle, News::Settle::quiet);
}

// The listings the case-insensitive lookup keeps follow the watch: a file added or
// renamed away is found or missed at once, however many other entries change.
TEST(InotifyWatch, KeepsTheListingsUpToDate) {
  WatchedBoard watched;
  DirectoryListings& listings = watched.listings;
  const std::string& dir = watched.board.dir();
  EXPECT_EQ(listings.find_ignoring_case(dir + "USERDOES.2"), "");
  watched.board.write_file("userdoes.2", "x");
  watched.watch.take_news();
  EXPECT_EQ(listings.find_ignoring_case(dir + "USERDOES.2"), dir + "userdoes.2");
  ASSERT_EQ(std::rename((dir + "userdoes.2").c_str(), (dir + "OTHER").c_str()), 0);
  watched.watch.take_news();
  EXPECT_EQ(listings.find_ignoring_case(dir + "USERDOES.2"), "");
  EXPECT_EQ(listings.find_ignoring_case(dir + "other"), dir + "OTHER");
}

// The system directory renamed away: the watch is lost (with news, so that the board
// is read again) until the directory is back and the watch is set up again.
TEST(InotifyWatch, ALostDirectoryIsWatchedAgainOnceItIsBack) {
  WatchedBoard watched;
  const std::string dir = watched.board.dir();
  const std::string away = dir.substr(0, dir.size() - 1) + ".away";
  ASSERT_EQ(std::rename(dir.c_str(), away.c_str()), 0);
  EXPECT_TRUE(watched.watch.take_news().changed);
  EXPECT_FALSE(watched.watch.watching());
  watched.watch.set_up_again();
  EXPECT_FALSE(watched.watch.watching()) << "nothing there yet";

  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  watched.watch.set_up_again();
  EXPECT_TRUE(watched.watch.watching());
  watched.replace("USERDOES.1");
  EXPECT_TRUE(watched.watch.take_news().changed);
  std::filesystem::remove_all(away);
}

// The nodes a change concerns: an activity file its node (by the exact number of its
// name), a log file each node that reads it, the on-line list every node; and every
// node once more when the watch was lost, whatever was seen since.
TEST(InotifyWatch, TellsWhichNodesFilesChanged) {
  struct Case {
    std::vector<std::string> written;
    bool every;
    std::vector<int> nodes;
  };
  const Case cases[] = {
      {{"USERDOES.3"}, false, {3}},
      {{"userdoes.12", "USERDOES.2"}, false, {2, 12}},
      {{"USERDOES.03", "USERDOES.99", "USERDOES.X", "FILES.BBS"}, false, {}},
      {{"logs/node1.log"}, false, {1, 4}},
      {{"USERDOES.3", "online.pro"}, true, {}},
  };
  for (const Case& c : cases) {
    FixtureBoard board;
    MonitorSettings settings = WatchedBoard::with_log(board);
    settings.LINES = 20;
    settings.LOGFILE[3] = settings.LOGFILE[0];
    DirectoryListings listings;
    InotifyWatch watch(settings, board.dir(), listings);
    watch.set_up_again();
    std::vector<int> nodes{7};
    EXPECT_TRUE(take_changed_nodes(watch, nodes)) << "every node at first";
    EXPECT_TRUE(nodes.empty());
    for (const std::string& name : c.written) {
      board.write_file(name, "x\r\n");
    }
    watch.take_news();
    EXPECT_EQ(take_changed_nodes(watch, nodes), c.every) << c.written.front();
    EXPECT_EQ(nodes, c.nodes) << c.written.front();
    EXPECT_FALSE(take_changed_nodes(watch, nodes)) << "told once";
    EXPECT_TRUE(nodes.empty());
  }

  WatchedBoard watched;
  std::vector<int> nodes;
  take_changed_nodes(watched.watch, nodes);
  const std::string dir = watched.board.dir();
  std::filesystem::remove_all(dir + "logs");
  watched.watch.take_news();
  EXPECT_FALSE(take_changed_nodes(watched.watch, nodes));
  EXPECT_EQ(nodes, std::vector<int>{1}) << "the log's node, while its directory is not watched";
  EXPECT_FALSE(take_changed_nodes(watched.watch, nodes));
  EXPECT_EQ(nodes, std::vector<int>{1});
  const std::string away = dir.substr(0, dir.size() - 1) + ".away";
  ASSERT_EQ(std::rename(dir.c_str(), away.c_str()), 0);
  watched.watch.take_news();
  EXPECT_TRUE(take_changed_nodes(watched.watch, nodes));
  ASSERT_EQ(std::rename(away.c_str(), dir.c_str()), 0);
  watched.watch.set_up_again();
  EXPECT_TRUE(take_changed_nodes(watched.watch, nodes)) << "what changed meanwhile went unseen";
}

// More changes than the kernel queues: the watch is lost and set up again at once,
// not at the next DELAY refresh, and the next change is told as before.
TEST(InotifyWatch, AnOverflowIsWatchedAgainAtOnce) {
  WatchedBoard watched;
  int queued = 16384;
  if (FILE* limit = std::fopen("/proc/sys/fs/inotify/max_queued_events", "r")) {
    if (std::fscanf(limit, "%d", &queued) != 1) {
      queued = 16384;
    }
    std::fclose(limit);
  }
  if (queued > 1 << 20) {
    GTEST_SKIP() << "the kernel queues " << queued << " events: too many to overflow here";
  }
  // Writes to two files in turn, so that the kernel cannot fold the events into one.
  const int files[] = {::open(watched.board.path("USERDOES.1").c_str(), O_WRONLY | O_CREAT, 0600),
                       ::open(watched.board.path("USERDOES.2").c_str(), O_WRONLY | O_CREAT, 0600)};
  ASSERT_GE(files[0], 0);
  ASSERT_GE(files[1], 0);
  for (int i = 0; i <= queued + 4; ++i) {
    ASSERT_EQ(::write(files[i % 2], "x", 1), 1);
  }
  ::close(files[0]);
  ::close(files[1]);
  EXPECT_TRUE(watched.watch.take_news().changed);
  EXPECT_TRUE(watched.watch.watching());
  watched.replace("USERDOES.1");
  EXPECT_TRUE(watched.watch.take_news().changed);
}

TEST(InotifyWatch, WakesAWaitOnlyWhenAsked) {
  WatchedBoard watched;
  EXPECT_EQ(watched.watch.wake_descriptor(), -1);
  watched.watch.wake_on_news(true);
  EXPECT_EQ(watched.watch.wake_descriptor(), watched.watch.news_handle());
  EXPECT_GE(watched.watch.news_handle(), 0);
}

}  // namespace
}  // namespace tav::posix
