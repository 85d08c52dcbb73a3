// How long the terminal host's pauses really take: the monitor's loop pauses 1 ms per
// pass and refreshes every DELAY passes, so its refresh period is only as exact as the
// pauses. Measured: the mean length of a 1 ms pass with nothing else to do, and the
// refresh period of a loop shaped like the monitor's (a key poll per pass and a
// refresh of some work every DELAY passes), set against DELAY ms. Beside them, for
// comparison, the same with plain relative sleeps of 1 ms.
//
//   pause_bench [--refresh-us N]   (the work of one refresh, default 300 us)
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/posix/posix_files.h"
#include "platform/posix/terminal_host.h"

namespace {

using Clock = std::chrono::steady_clock;

double elapsed_ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

void spin_us(int microseconds) {
  const auto until = Clock::now() + std::chrono::microseconds(microseconds);
  while (Clock::now() < until) {
  }
}

void relative_sleep_1ms() {
  const timespec one{0, 1'000'000};
  ::clock_nanosleep(CLOCK_MONOTONIC, 0, &one, nullptr);
}

/// Mean length of a pass that only pauses 1 ms.
template <typename PauseOne>
double mean_pass_ms(int passes, PauseOne pause_one) {
  pause_one();
  const auto start = Clock::now();
  for (int i = 0; i < passes; ++i) {
    pause_one();
  }
  return elapsed_ms(start) / passes;
}

/// Mean refresh period of a monitor-shaped loop over `refreshes` periods.
template <typename PauseOne>
double mean_period_ms(tav::TerminalHost& host, int delay, int refreshes, int refresh_us,
                      PauseOne pause_one) {
  Clock::time_point first;
  int done = 0;
  for (int pass = delay;; ++pass) {
    host.host_poll_key();
    if (pass >= delay) {
      if (done == 0) {
        first = Clock::now();
      }
      if (done++ == refreshes) {
        break;
      }
      spin_us(refresh_us);
      pass = 0;
    }
    pause_one();
  }
  return elapsed_ms(first) / refreshes;
}

}  // namespace

int main(int argc, char** argv) {
  int refresh_us = 300;
  if (argc == 3 && std::strcmp(argv[1], "--refresh-us") == 0) {
    refresh_us = std::atoi(argv[2]);
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: pause_bench [--refresh-us N]\n");
    return 2;
  }
  const int null_device = ::open("/dev/null", O_RDWR);
  tav::PosixFileService files;
  tav::HostValues values;
  tav::TerminalHost host(values, tav::TerminalStyle{}, files, null_device, null_device);
  auto host_pause = [&host] { host.host_pause(1); };

  std::printf("1 ms pass, mean over 5000: host_pause %.4f ms, relative sleep %.4f ms\n",
              mean_pass_ms(5000, host_pause), mean_pass_ms(5000, relative_sleep_1ms));
  const struct {
    int delay;
    int refreshes;
  } cases[] = {{200, 20}, {2000, 3}};
  for (const auto& c : cases) {
    const double deadlines = mean_period_ms(host, c.delay, c.refreshes, refresh_us, host_pause);
    const double relative =
        mean_period_ms(host, c.delay, c.refreshes, refresh_us, relative_sleep_1ms);
    std::printf(
        "DELAY %d, refresh %d us: period host_pause %.2f ms (%+.2f %%), relative sleep %.2f ms "
        "(%+.2f %%)\n",
        c.delay, refresh_us, deadlines, 100.0 * (deadlines - c.delay) / c.delay, relative,
        100.0 * (relative - c.delay) / c.delay);
  }
  return 0;
}
