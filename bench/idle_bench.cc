// What the monitor costs while nothing happens: the real tavlix, in a pseudo terminal
// of its own, watches a quiet board with DELAY 2000 (9 and 25 display lines), and
// beside it, at the same time, runs the floor: a bare loop that sleeps in one poll of
// its terminal until a key comes or the next refresh is due, and then writes a clock.
// Each one's wake-ups (the times the scheduler ran it) and CPU time over the same
// window are given per minute, the monitor's against the floor's.
//
//   idle_bench [--seconds S] [--tavlix PATH]
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bench/bench_board.h"
#include "bench/pty_runner.h"

namespace tav::bench {
namespace {

constexpr long long kRefreshMs = 2000;

/// Sleeps in one poll of the terminal until a key arrives or the next refresh is due,
/// then writes the time as a clock would; Enter or Esc ends it. The terminal is raw,
/// as the monitor's is.
void bare_loop() {
  termios raw{};
  ::tcgetattr(STDIN_FILENO, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  auto next_refresh = Clock::now();
  for (;;) {
    const auto now = Clock::now();
    if (now >= next_refresh) {
      char clock[16];
      const int length = std::snprintf(clock, sizeof clock, "\x1b[1;1H%08lld",
                                       static_cast<long long>(std::time(nullptr) % 86400));
      if (::write(STDOUT_FILENO, clock, std::size_t(length)) < 0) {
        std::_Exit(1);
      }
      next_refresh += std::chrono::milliseconds(kRefreshMs);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next_refresh - now);
    pollfd key{STDIN_FILENO, POLLIN, 0};
    if (::poll(&key, 1, int(left.count()) + 1) > 0) {
      char c = 0;
      if (::read(STDIN_FILENO, &c, 1) == 1 && (c == '\r' || c == 27)) {
        std::_Exit(0);
      }
    }
  }
}

}  // namespace
}  // namespace tav::bench

int main(int argc, char** argv) {
  using namespace tav::bench;
  double seconds = 30;
  std::string tavlix = program_directory() + "/tavlix";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--tavlix") == 0 && i + 1 < argc) {
      tavlix = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--seconds S] [--tavlix PATH]\n", argv[0]);
      return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
    }
  }
  if (seconds <= 0 || ::access(tavlix.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "%s: needs a positive --seconds and the tavlix program (%s)\n", argv[0],
                 tavlix.c_str());
    return 2;
  }

  const BenchBoard nine(BoardShape{9, kRefreshMs, false});
  const BenchBoard twenty_five(BoardShape{25, kRefreshMs, false});
  std::vector<Runner> runners = {
      start_in_terminal("tavlix, 9 lines", {tavlix, "--system-dir", nine.dir()}),
      start_in_terminal("tavlix, 25 lines", {tavlix, "--system-dir", twenty_five.dir()}),
      start_in_terminal("floor", {}, bare_loop),
  };
  std::vector<Runner*> all = {&runners[0], &runners[1], &runners[2]};
  // Start-up (settings, first paint) is not part of the idle cost.
  drain_until(all, Clock::now() + std::chrono::seconds(1));
  for (Runner& runner : runners) {
    runner.start = scheduler_account(runner.pid);
  }
  const auto start = Clock::now();
  drain_until(all, start + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(seconds)));
  for (Runner& runner : runners) {
    runner.end = scheduler_account(runner.pid);
  }
  const double minutes = std::chrono::duration<double>(Clock::now() - start).count() / 60;
  for (Runner& runner : runners) {
    stop(runner);
  }

  const Runner& floor = runners.back();
  const auto wake_ups = [minutes](const Runner& r) {
    return (r.end.runs - r.start.runs) / minutes;
  };
  const auto cpu_ms = [minutes](const Runner& r) {
    return (r.end.cpu_ns - r.start.cpu_ns) / 1e6 / minutes;
  };
  std::printf(
      "| per minute (over %.1f s) | wake-ups | against the floor | CPU ms | against the floor |\n",
      minutes * 60);
  std::printf("|---|---|---|---|---|\n");
  for (const Runner& runner : runners) {
    std::printf("| %-16s | %6.1f | %5.2f | %7.2f | %5.2f |\n", runner.what.c_str(),
                wake_ups(runner), wake_ups(runner) / wake_ups(floor), cpu_ms(runner),
                cpu_ms(runner) / cpu_ms(floor));
  }
  return 0;
}
