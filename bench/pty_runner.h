// Programs run by the benches in pseudo terminals of their own: started with forkpty
// in an 80x25 terminal, their output read (and kept, or thrown away) so that none
// ever blocks on its terminal, their scheduler account read from /proc (every thread
// of each), and ended with Enter (killed when that does not end them).
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tav::bench {

using Clock = std::chrono::steady_clock;

/// What the scheduler's own account (/proc/PID/task/TID/schedstat) says of a
/// process, every thread of it added up: the nanoseconds it ran on a CPU and the
/// times it was put on one (its wake-ups).
struct SchedulerAccount {
  long long cpu_ns = -1;
  long long runs = -1;
};

inline SchedulerAccount scheduler_account(pid_t pid) {
  SchedulerAccount account{0, 0};
  std::error_code error;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream stat(task.path() / "schedstat");
    long long cpu_ns = 0, waited_ns = 0, runs = 0;
    if (stat >> cpu_ns >> waited_ns >> runs) {
      account.cpu_ns += cpu_ns;
      account.runs += runs;
    }
  }
  return account;
}

struct Runner {
  std::string what;
  pid_t pid = -1;
  int terminal = -1;   ///< the master side of its pseudo terminal
  std::string output;  ///< what it wrote, when kept
  SchedulerAccount start;
  SchedulerAccount end;
};

/// Starts `command` (or, when it is empty, `child` in the forked process) in a
/// terminal of its own, with TERM=xterm.
inline Runner start_in_terminal(const std::string& what, const std::vector<std::string>& command,
                                const std::function<void()>& child = {}) {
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
      child();
      std::_Exit(0);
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

/// Reads whatever the runners wrote until `until`, keeping it when `keep`.
inline void drain_until(std::vector<Runner*> runners, Clock::time_point until, bool keep = false) {
  char bytes[4096];
  while (Clock::now() < until) {
    std::vector<pollfd> terminals;
    for (const Runner* runner : runners) {
      terminals.push_back({runner->terminal, POLLIN, 0});
    }
    // Never past `until`: a caller that looks at the output between short drains sees
    // it when it comes, not up to a poll's length later.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    ::poll(terminals.data(), terminals.size(), int(std::clamp<long long>(left, 0, 20)));
    for (std::size_t i = 0; i < terminals.size(); ++i) {
      if (terminals[i].revents & POLLIN) {
        const ssize_t count = ::read(terminals[i].fd, bytes, sizeof bytes);
        if (count > 0 && keep) {
          runners[i]->output.append(bytes, std::size_t(count));
        }
      }
    }
  }
}

/// Sends Enter and waits for the runner to end; killed after two seconds.
inline void stop(Runner& runner) {
  if (::write(runner.terminal, "\r", 1) != 1) {
    ::kill(runner.pid, SIGTERM);
  }
  for (int tries = 0; tries < 40; ++tries) {
    if (::waitpid(runner.pid, nullptr, WNOHANG) == runner.pid) {
      ::close(runner.terminal);
      return;
    }
    drain_until({&runner}, Clock::now() + std::chrono::milliseconds(50));
  }
  // Killed outright, so that a program that hangs cannot hold the bench up.
  std::fprintf(stderr, "%s did not end on Enter; killed\n", runner.what.c_str());
  ::kill(runner.pid, SIGKILL);
  ::waitpid(runner.pid, nullptr, 0);
  ::close(runner.terminal);
}

/// The directory this program lies in.
inline std::string program_directory() {
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) {
    return ".";
  }
  const std::string self(path, std::size_t(length));
  return self.substr(0, self.rfind('/'));
}

}  // namespace tav::bench
