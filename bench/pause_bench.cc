// How exact the monitor's times are on a POSIX terminal: a pause lasts at least its
// length from its call, and the refresh period stays at DELAY ms however long a
// refresh takes. Measured on the monitor itself (monitor_main on the terminal host,
// its input a pseudo terminal in raw mode, its output /dev/null) watching a board of 9
// lines: quiet (nothing changes) and busy (a field changes at every refresh, so every
// refresh flashes for 300 ms). A refresh is timed where it reads the clock, once per
// refresh. Beside each case, at the same time in another thread, runs the floor: a
// bare loop that sleeps to absolute deadlines DELAY ms apart, the period the kernel
// itself keeps.
//
//   pause_bench
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_board.h"
#include "monitor/main_loop.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/terminal_host.h"

namespace tav::bench {
namespace {

using Steady = std::chrono::steady_clock;

double ms_between(Steady::time_point from, Steady::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

/// Mean and largest departure from `delay` of the gaps between `times`.
struct Periods {
  double mean_ms = 0;
  double worst_ms = 0;  ///< the gap furthest from DELAY
};

/// The first gap is left out: the first refresh comes at once at the start, and the
/// first wait counts from its end.
Periods periods_of(const std::vector<Steady::time_point>& times, double delay) {
  Periods periods{0, delay};
  for (std::size_t i = 2; i < times.size(); ++i) {
    const double gap = ms_between(times[i - 1], times[i]);
    periods.mean_ms += gap / double(times.size() - 2);
    if (std::fabs(gap - delay) > std::fabs(periods.worst_ms - delay)) {
      periods.worst_ms = gap;
    }
  }
  return periods;
}

/// The local clock, noting when each refresh reads it. On a busy board it also
/// changes node 1's activity, so that the refresh that reads it flashes; after the
/// refreshes wanted it types Enter on the terminal.
class TimingClock : public Clock {
 public:
  TimingClock(const BenchBoard& board, bool busy, int refreshes, int terminal)
      : board_(board), busy_(busy), refreshes_(refreshes), terminal_(terminal) {}

  LocalTime local_time() override {
    times.push_back(Steady::now());
    if (busy_) {
      std::ofstream(board_.dir() + "USERDOES.1", std::ios::binary | std::ios::trunc)
          << "Change number " << times.size() << "\r\n";
    }
    if (int(times.size()) == refreshes_ + 2 && ::write(terminal_, "\r", 1) != 1) {
      std::perror("write");
    }
    return real_.local_time();
  }

  std::vector<Steady::time_point> times;

 private:
  const BenchBoard& board_;
  bool busy_;
  int refreshes_;
  int terminal_;
  posix::PosixClock real_;
};

/// The refresh times of the monitor on `board` over `refreshes` periods after the
/// first.
std::vector<Steady::time_point> monitor_refreshes(const BenchBoard& board, bool busy,
                                                  int refreshes) {
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    std::perror("openpty");
    std::exit(1);
  }
  const int null_device = ::open("/dev/null", O_WRONLY);
  posix::PosixFileService files;
  HostValues values;
  values.system_dir.assign(board.dir());
  values.config_dir.assign(board.dir());
  values.node_count = std::uint16_t(board.shape().nodes);
  posix::TerminalHost host(values, TerminalStyle{}, files, slave, null_device);
  if (!host.enter_raw_mode()) {
    std::perror("raw mode");
    std::exit(1);
  }
  TimingClock clock(board, busy, refreshes, master);
  static char tail_room[kWidestLogTail];
  MonitorServices services{host, files, clock, nullptr, {tail_room, sizeof tail_room}};
  monitor_main(services, 0, nullptr);
  host.finish();
  ::close(null_device);
  ::close(slave);
  ::close(master);
  clock.times.resize(std::size_t(refreshes) + 2);
  return clock.times;
}

/// The floor: sleeps to deadlines `delay` ms apart, as often as the monitor refreshes.
std::vector<Steady::time_point> floor_refreshes(int delay, int refreshes) {
  std::vector<Steady::time_point> times;
  timespec deadline;
  ::clock_gettime(CLOCK_MONOTONIC, &deadline);
  for (int i = 0; i <= refreshes + 1; ++i) {
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) != 0) {
    }
    times.push_back(Steady::now());
    deadline.tv_nsec += long(delay % 1000) * 1'000'000;
    deadline.tv_sec += delay / 1000 + deadline.tv_nsec / 1'000'000'000;
    deadline.tv_nsec %= 1'000'000'000;
  }
  return times;
}

/// The shortest and the mean of `count` pauses of `milliseconds`, each from its call.
void report_pauses(posix::TerminalHost& host, std::uint32_t milliseconds, int count) {
  double shortest = 1e9;
  double total = 0;
  for (int i = 0; i < count; ++i) {
    const auto start = Steady::now();
    host.host_pause(milliseconds);
    const double length = ms_between(start, Steady::now());
    shortest = std::min(shortest, length);
    total += length;
  }
  std::printf("| host_pause(%u), %d times | %.3f ms | %.3f ms |\n", milliseconds, count, shortest,
              total / count);
}

}  // namespace
}  // namespace tav::bench

int main(int argc, char** argv) {
  using namespace tav::bench;
  if (argc != 1) {
    std::fprintf(stderr, "usage: %s\n", argv[0]);
    return 2;
  }
  {
    const int null_device = ::open("/dev/null", O_RDWR);
    tav::posix::PosixFileService files;
    tav::posix::TerminalHost host(tav::HostValues{}, tav::TerminalStyle{}, files, null_device,
                                  null_device);
    std::printf("| pause | shortest | mean |\n|---|---|---|\n");
    report_pauses(host, 1, 500);
    report_pauses(host, 75, 40);
    ::close(null_device);
  }

  const struct {
    const char* what;
    int delay;
    bool busy;
    int refreshes;
  } cases[] = {
      {"quiet", 200, false, 20},
      {"quiet", 2000, false, 4},
      {"busy: a flash of 300 ms at every refresh", 1000, true, 8},
  };
  std::printf(
      "\n| board | DELAY | refreshes | monitor: mean period | worst | floor: mean | worst |\n"
      "|---|---|---|---|---|---|---|\n");
  for (const auto& c : cases) {
    const BenchBoard board(BoardShape{9, c.delay, false});
    std::vector<Steady::time_point> floor;
    std::thread floor_thread([&] { floor = floor_refreshes(c.delay, c.refreshes); });
    const std::vector<Steady::time_point> monitor = monitor_refreshes(board, c.busy, c.refreshes);
    floor_thread.join();
    const Periods ours = periods_of(monitor, c.delay);
    const Periods bare = periods_of(floor, c.delay);
    std::printf("| %s | %d | %d | %.2f ms (%+.2f %%) | %.2f ms | %.2f ms (%+.2f %%) | %.2f ms |\n",
                c.what, c.delay, c.refreshes, ours.mean_ms,
                100 * (ours.mean_ms - c.delay) / c.delay, ours.worst_ms, bare.mean_ms,
                100 * (bare.mean_ms - c.delay) / c.delay, bare.worst_ms);
  }
  return 0;
}
