// What the monitor costs while nothing happens: the real tavlix, in a pseudo terminal
// of its own, watches a quiet board with DELAY 2000 (9 and 25 display lines), and
// beside it, at the same time, runs the cheapest loop that still reacts to a key: a
// poll of the terminal and a 1 ms pause. Each one's CPU time over the same window
// gives its share of one CPU, and the monitor's share is set against the bare loop's.
//
//   idle_bench [--seconds S] [--tavlix PATH]
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_board.h"

namespace tav::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Runner {
  std::string what;
  pid_t pid = -1;
  int terminal = -1;  ///< the master side of its pseudo terminal
  long long cpu_start_ns = 0;
  long long cpu_ns = 0;
};

/// Nanoseconds the process has run on a CPU, from the scheduler's own account.
long long cpu_nanoseconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
  long long on_cpu = -1;
  stat >> on_cpu;
  return on_cpu;
}

/// Polls the terminal for a key and pauses 1 ms, as a loop that gives all its idle
/// time away would; Enter or Esc ends it. The terminal is raw, as the monitor's is.
[[noreturn]] void bare_loop() {
  termios raw{};
  ::tcgetattr(STDIN_FILENO, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  ::prctl(PR_SET_TIMERSLACK, 1UL);
  const timespec one_millisecond{0, 1000000};
  for (;;) {
    pollfd key{STDIN_FILENO, POLLIN, 0};
    if (::poll(&key, 1, 0) > 0) {
      char c = 0;
      if (::read(STDIN_FILENO, &c, 1) == 1 && (c == '\r' || c == 27)) {
        std::_Exit(0);
      }
    }
    ::clock_nanosleep(CLOCK_MONOTONIC, 0, &one_millisecond, nullptr);
  }
}

Runner start_in_terminal(const std::string& what, const std::vector<std::string>& command) {
  Runner runner;
  runner.what = what;
  winsize size{25, 80, 0, 0};
  runner.pid = ::forkpty(&runner.terminal, nullptr, nullptr, &size);
  if (runner.pid < 0) {
    std::perror("forkpty");
    std::exit(1);
  }
  if (runner.pid == 0) {
    if (command.empty()) {
      bare_loop();
    }
    std::vector<char*> arguments;
    for (const std::string& word : command) {
      arguments.push_back(const_cast<char*>(word.c_str()));
    }
    arguments.push_back(nullptr);
    ::setenv("TERM", "xterm", 1);
    ::execv(arguments[0], arguments.data());
    std::perror(arguments[0]);
    std::_Exit(127);
  }
  return runner;
}

/// Reads whatever the runners wrote, so that none of them ever blocks on its
/// terminal, until `until`.
void drain_until(std::vector<Runner>& runners, Clock::time_point until) {
  char discard[4096];
  while (Clock::now() < until) {
    std::vector<pollfd> terminals;
    for (const Runner& runner : runners) {
      terminals.push_back({runner.terminal, POLLIN, 0});
    }
    ::poll(terminals.data(), terminals.size(), 50);
    for (const pollfd& terminal : terminals) {
      if (terminal.revents & POLLIN) {
        if (::read(terminal.fd, discard, sizeof discard) < 0) {
          // The child has gone; its missing figure shows in the report.
        }
      }
    }
  }
}

void stop(Runner& runner) {
  if (::write(runner.terminal, "\r", 1) != 1) {
    ::kill(runner.pid, SIGTERM);
  }
  for (int tries = 0; tries < 40; ++tries) {
    if (::waitpid(runner.pid, nullptr, WNOHANG) == runner.pid) {
      ::close(runner.terminal);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Killed outright, so that a program that hangs cannot hold the bench up.
  std::fprintf(stderr, "%s did not end on Enter; killed\n", runner.what.c_str());
  ::kill(runner.pid, SIGKILL);
  ::waitpid(runner.pid, nullptr, 0);
  ::close(runner.terminal);
}

std::string program_directory() {
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) {
    return ".";
  }
  const std::string self(path, std::size_t(length));
  return self.substr(0, self.rfind('/'));
}

}  // namespace
}  // namespace tav::bench

int main(int argc, char** argv) {
  using namespace tav::bench;
  double seconds = 10;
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

  const BenchBoard nine(BoardShape{9, 2000, false});
  const BenchBoard twenty_five(BoardShape{25, 2000, false});
  std::vector<Runner> runners = {
      start_in_terminal("tavlix, 9 lines", {tavlix, "--system-dir", nine.dir()}),
      start_in_terminal("tavlix, 25 lines", {tavlix, "--system-dir", twenty_five.dir()}),
      start_in_terminal("bare 1 ms loop", {}),
  };
  // Start-up (settings, first paint) is not part of the idle cost.
  drain_until(runners, Clock::now() + std::chrono::seconds(1));
  for (Runner& runner : runners) {
    runner.cpu_start_ns = cpu_nanoseconds(runner.pid);
  }
  const auto start = Clock::now();
  drain_until(runners, start + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(seconds)));
  for (Runner& runner : runners) {
    runner.cpu_ns = cpu_nanoseconds(runner.pid) - runner.cpu_start_ns;
  }
  const double window = std::chrono::duration<double>(Clock::now() - start).count();
  for (Runner& runner : runners) {
    stop(runner);
  }

  const double bare = double(runners.back().cpu_ns);
  std::printf("| over %.1f s | CPU ms | share of one CPU | against the bare loop |\n", window);
  std::printf("|---|---|---|---|\n");
  for (const Runner& runner : runners) {
    std::printf("| %-16s | %7.1f | %6.3f %% | %5.2f |\n", runner.what.c_str(),
                double(runner.cpu_ns) / 1e6, 100.0 * double(runner.cpu_ns) / (window * 1e9),
                double(runner.cpu_ns) / bare);
  }
  return 0;
}
