#include "monitor/watched_refresh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/keys.h"
#include "monitor/main_loop.h"
#include "tests/fixture_board.h"
#include "tests/test_host.h"

namespace tav {
namespace {

using Times = std::vector<std::uint32_t>;

// The monitor on a one-node board with a change watch (the test host's), the clock on
// row 20; the watch's news arrives at scripted times, and Enter ends the run.
struct WatchedRun {
  explicit WatchedRun(const char* delay) {
    host.mutable_values().system_dir.assign(board.dir());
    host.set_config("TIMEY", "20");
    host.set_config("DELAY", delay);
    board.write_online({"Anna"});
    board.write_activity(1, {"Im Forum"});
  }

  /// Runs until Enter at `enter_at`; `watched` false: without the watch.
  void run(std::uint32_t enter_at, bool watched = true) {
    host.key_at(enter_at, kKeyEnter);
    EXPECT_EQ(watched ? monitor_main(services, paced) : monitor_main(services, 0, nullptr), 0);
  }

  /// The virtual times at which the clock was drawn: the refreshes.
  Times refresh_times() const {
    Times times;
    for (const auto& write : host.cell(1, 20).writes) {
      times.push_back(write.at_ms);
    }
    return times;
  }

  TestHost host;
  FixtureBoard board;
  WatchedRefresh paced{host};
  MonitorServices services{host, board.files(), host};
};

// When the news of a change (node 1's activity written anew) is shown: 20 ms after the
// board fell quiet, at most 250 ms after the first news, while a writer's temporary is
// there only at that cap or when it is gone, and never within 1000 ms of the refresh
// that flashed the last change (news that came during that gap counts as news of its
// end). DELAY is 30 s, so every refresh but the first is the watch's.
TEST(WatchedRefresh, ShowsAChangeOnceTheBoardSettled) {
  struct News {
    std::uint32_t at;
    bool writing;
  };
  struct Case {
    const char* what;
    std::vector<News> news;
    Times refreshes;
  };
  std::vector<News> busy;
  for (std::uint32_t at = 5000; at <= 6000; at += 10) {
    busy.push_back({at, false});
  }
  const Case cases[] = {
      {"one change", {{5000, false}}, {0, 5020}},
      {"two files written 5 ms apart", {{5000, false}, {5005, false}}, {0, 5025}},
      {"a writer's temporary holds the refresh", {{5000, true}, {5100, false}}, {0, 5120}},
      {"a temporary never renamed", {{5000, true}}, {0, 5250}},
      {"a board that never falls quiet", busy, {0, 5250, 6270}},
      {"a change within the gap", {{5000, false}, {5500, false}}, {0, 5020, 6020}},
      {"changes within the gap, the last near its end",
       {{5000, false}, {5500, false}, {6015, false}},
       {0, 5020, 6040}},
  };
  for (const Case& c : cases) {
    WatchedRun run("30000");
    for (const News& news : c.news) {
      run.host.run_at(news.at, [&run, at = news.at] {
        run.board.write_activity(1, {"Stand " + std::to_string(at)});
      });
      run.host.news_at(news.at, news.writing);
    }
    run.run(7000);
    EXPECT_EQ(run.refresh_times(), c.refreshes) << c.what;
  }
}

// A DELAY refresh that found nothing changed flashed nothing: it holds no change back.
TEST(WatchedRefresh, ARefreshWithoutAFlashStartsNoGap) {
  WatchedRun run("2000");
  run.host.run_at(2100, [&run] { run.board.write_activity(1, {"Chattet"}); });
  run.host.news_at(2100);
  run.run(3000);
  EXPECT_EQ(run.refresh_times(), (Times{0, 2000, 2120}));
}

// The on-line list and the activity file written 5 ms apart (a caller logging on):
// the new name flashes together with the new activity, never beside the old one.
TEST(WatchedRefresh, ACallersFilesLandInOneRefresh) {
  WatchedRun run("30000");
  run.host.run_at(5000, [&run] { run.board.write_online({"Zora"}); });
  run.host.news_at(5000);
  run.host.run_at(5005, [&run] { run.board.write_activity(1, {"Neu hier"}); });
  run.host.news_at(5005);
  run.run(7000);
  EXPECT_EQ(run.host.row_text(1), " 1  Zora                               Neu hier");
  const auto& name = run.host.cell(5, 1).writes;
  const auto& activity = run.host.cell(40, 1).writes;
  ASSERT_EQ(name.size(), activity.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    EXPECT_EQ(name[i].at_ms, activity[i].at_ms);
    EXPECT_EQ(name[i].character == 'Z', activity[i].character == 'N') << name[i].at_ms;
  }
}

// A lost watch leaves the monitor to DELAY; the DELAY refresh sets the watch up again,
// and the next change shows soon after once more.
TEST(WatchedRefresh, ALostWatchFallsBackToDelayUntilItIsSetUpAgain) {
  WatchedRun run("3000");
  run.host.watch_lost_at(1000);
  run.host.news_at(2000);  // not seen: nothing watches
  run.host.news_at(4500);
  run.run(5000);
  EXPECT_EQ(run.refresh_times(), (Times{0, 3000, 4520}));
}

// A quiet board: the watch adds no wait to the one per refresh the loop makes anyway.
TEST(WatchedRefresh, AQuietBoardWakesOncePerRefresh) {
  WatchedRun watched("2000");
  watched.run(10500);
  WatchedRun plain("2000");
  plain.run(10500, false);
  EXPECT_EQ(watched.refresh_times(), (Times{0, 2000, 4000, 6000, 8000, 10000}));
  EXPECT_EQ(watched.host.waits(), plain.host.waits());
}

}  // namespace
}  // namespace tav
