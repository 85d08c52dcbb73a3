#include "monitor/watched_refresh.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "monitor/keys.h"
#include "monitor/main_loop.h"
#include "tests/support/fixture_board.h"
#include "tests/support/test_host.h"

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

using Settle = ChangeWatch::News::Settle;

// When the news of a change (node 1's activity written anew) is shown: a whole file
// renamed into place at once; one written in place 20 ms after the board fell quiet,
// an on-line list change 50 ms after; at most 80 ms after the first news, while a
// writer's temporary is there only at that cap or when it is gone; and never while
// the flash of the last change runs (300 ms; news that came during it counts as news
// of its end). DELAY is 30 s, so every refresh but the first is the watch's.
TEST(WatchedRefresh, ShowsAChangeOnceTheBoardSettled) {
  struct News {
    std::uint32_t at;
    bool writing;
    Settle settle = Settle::quiet;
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
      {"a writer's temporary holds the refresh", {{5000, true}, {5050, false}}, {0, 5070}},
      {"a temporary never renamed", {{5000, true}}, {0, 5080}},
      {"a board that never falls quiet", busy, {0, 5080, 5460, 5840, 6160}},
      {"a whole file renamed into place", {{5000, false, Settle::none}}, {0, 5000}},
      {"a writer's temporary, then its rename",
       {{5000, true, Settle::none}, {5003, false, Settle::none}},
       {0, 5003}},
      {"an on-line list change", {{5000, false, Settle::pair}}, {0, 5050}},
      {"an on-line list change, then a writer's rename",
       {{5000, false, Settle::pair}, {5010, true, Settle::none}, {5012, false, Settle::none}},
       {0, 5062}},
      {"a change after the flash", {{5000, false}, {5500, false}}, {0, 5020, 5520}},
      {"a change during the flash", {{5000, false}, {5100, false}}, {0, 5020, 5340}},
      {"a rename during the flash", {{5000, false}, {5100, false, Settle::none}}, {0, 5020, 5320}},
      {"changes during the flash and just after it",
       {{5000, false}, {5100, false}, {5330, false}},
       {0, 5020, 5350}},
  };
  for (const Case& c : cases) {
    WatchedRun run("30000");
    for (const News& news : c.news) {
      run.host.run_at(news.at, [&run, at = news.at] {
        run.board.write_activity(1, {"Stand " + std::to_string(at)});
      });
      run.host.news_at(news.at, news.writing, news.settle);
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

// The on-line list and then the activity file, renamed into place by a writer that
// started after the host wrote the list (a caller logging on): the new name flashes
// together with the new activity, never beside the old one.
TEST(WatchedRefresh, ACallersFilesLandInOneRefresh) {
  for (const std::uint32_t apart : {5, 30, 45}) {
    WatchedRun run("30000");
    run.host.run_at(5000, [&run] { run.board.write_online({"Zora"}); });
    run.host.news_at(5000, false, Settle::pair);
    run.host.news_at(5000 + apart - 2, true, Settle::none);  // the writer's temporary
    run.host.run_at(5000 + apart, [&run] { run.board.write_activity(1, {"Neu hier"}); });
    run.host.news_at(5000 + apart, false, Settle::none);
    run.run(7000);
    EXPECT_EQ(run.host.row_text(1), " 1  Zora                               Neu hier");
    const auto& name = run.host.cell(5, 1).writes;
    const auto& activity = run.host.cell(40, 1).writes;
    ASSERT_EQ(name.size(), activity.size()) << apart;
    for (std::size_t i = 0; i < name.size(); ++i) {
      EXPECT_EQ(name[i].at_ms, activity[i].at_ms) << apart;
      EXPECT_EQ(name[i].character == 'Z', activity[i].character == 'N') << name[i].at_ms;
    }
  }
}

// A file written in place without a pause (2,000 times a second here, on a node the
// screen does not show) keeps the board from ever falling quiet: a whole file renamed
// into place still shows within the cap, and a caller's on-line list change with the
// activity its writer renames in after it lands in one refresh, never sooner.
TEST(WatchedRefresh, AFileThatNeverFallsQuietHoldsOthersBackNoLongerThanTheCap) {
  const ChangeTimes times;
  // The caller's writer starts 2 ms after the host wrote the list, or 40 ms after and
  // takes 25 ms, past the pair settle.
  for (const std::uint32_t writer_after : {2u, 40u}) {
    WatchedRun run("30000");
    const std::uint32_t started = 6000 + writer_after;
    const std::uint32_t renamed = started + 25;
    run.host.run_at(5500, [&run] { run.board.write_activity(1, {"Chattet"}); });
    run.host.news_at(5500, false, Settle::none);
    run.host.run_at(6000, [&run] { run.board.write_online({"Zora"}); });
    run.host.news_at(6000, false, Settle::pair);
    run.host.news_at(started, true, Settle::none);
    run.host.run_at(renamed, [&run] { run.board.write_activity(1, {"Neu hier"}); });
    run.host.news_at(renamed, false, Settle::none);
    for (std::uint32_t at = 5000; at < 7000; ++at) {
      const bool writing = at >= started && at < renamed;  // the writer's temporary is there
      run.host.news_at(at, writing);
      run.host.news_at(at, writing);  // two writes a millisecond
    }
    run.run(7500);
    const auto first_shown = [&run](int column, char first) {
      for (const auto& write : run.host.cell(column, 1).writes) {
        if (write.character == first) {
          return write.at_ms;
        }
      }
      return std::numeric_limits<std::uint32_t>::max();
    };
    EXPECT_LE(first_shown(40, 'C'), 5500 + times.settle_cap_ms) << writer_after;
    EXPECT_GE(first_shown(40, 'N'), renamed) << writer_after;
    EXPECT_EQ(first_shown(5, 'Z'), first_shown(40, 'N')) << writer_after;
  }
}

// On the web, which has no flash, the gap bounds how often a board whose writers
// never pause is read: once when the gap ends, with every change made until then.
TEST(ChangeTiming, ABusyBoardIsReadNoMoreOftenThanTheGapAllows) {
  ChangeTiming timing(ChangeTimes{.minimum_gap_ms = 250});
  ChangeWatch::News renamed;
  renamed.add(Settle::none);
  Times refreshes;
  for (std::uint32_t now = 0; now <= 1000; ++now) {
    if (now % 10 == 0) {
      timing.take(now, renamed);
    }
    if (timing.until_refresh(now) == 0) {
      refreshes.push_back(now);
      timing.refreshed(now, true);
    }
  }
  EXPECT_EQ(refreshes, (Times{0, 250, 500, 750, 1000}));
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
