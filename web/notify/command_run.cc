#include "web/notify/command_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "web/notify/notice_text.h"

extern char** environ;

namespace tav::notify {
namespace {

constexpr int kLinesMost = 20;
constexpr std::size_t kLineMost = 300;
constexpr auto kKillAfter = std::chrono::seconds(2);
/// What one step reads at most: a command that writes faster than it is read still
/// leaves the step time to keep its bound.
constexpr int kReadsPerStep = 16;

bool kept_variable(std::string_view entry) {
  for (const std::string_view name : {"PATH=", "HOME=", "USER=", "LOGNAME=", "TZ=", "LANG="}) {
    if (entry.starts_with(name)) {
      return true;
    }
  }
  return entry.starts_with("LC_");
}

/// The environment of a command run for `notice`: the notice's variables and, from
/// tavweb's own, only PATH, HOME, USER, LOGNAME, TZ, LANG and the LC_ ones (no secret
/// a webhook's $NAME may hold).
std::vector<std::string> command_environment(const Notice& notice) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (kept_variable(*entry)) {
      environment.emplace_back(*entry);
    }
  }
  for (const auto& [name, value] : notice_environment(notice)) {
    environment.push_back(name + "=" + value);
  }
  return environment;
}

}  // namespace

CommandRun::CommandRun(const std::string& path, const Notice& notice, std::string label,
                       NotifyLog& log, std::chrono::milliseconds bound)
    : label_(std::move(label)), log_(log), deadline_(Clock::now() + bound) {
  int input[2];
  int output[2];
  if (::pipe2(input, O_CLOEXEC) != 0) {
    log_.line(label_ + ": cannot start: " + std::strerror(errno));
    done_ = true;
    return;
  }
  if (::pipe2(output, O_CLOEXEC) != 0) {
    log_.line(label_ + ": cannot start: " + std::strerror(errno));
    ::close(input[0]);
    ::close(input[1]);
    done_ = true;
    return;
  }
  std::vector<std::string> environment = command_environment(notice);
  std::vector<char*> envp;
  for (std::string& entry : environment) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);
  std::string program = path;
  char* argv[] = {program.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  posix_spawn_file_actions_adddup2(&actions, output[1], 2);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // no socket of the server
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGHUP);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  const int failed = ::posix_spawn(&pid_, path.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(input[0]);
  ::close(output[1]);
  if (failed != 0) {
    log_.line(label_ + ": cannot start: " + std::strerror(failed));
    ::close(input[1]);
    ::close(output[0]);
    pid_ = -1;
    done_ = true;
    return;
  }
  output_ = output[0];
  ::fcntl(output_, F_SETFL, O_NONBLOCK);
  // One line, far below a pipe's room, so the write never waits; a command that reads
  // nothing just never sees it.
  const std::string line = notice_json(notice).dump() + "\n";
  ::fcntl(input[1], F_SETFL, O_NONBLOCK);
  if (::write(input[1], line.data(), line.size()) < 0 && errno != EPIPE) {
    log_.line(label_ + ": its standard input could not be written: " + std::strerror(errno));
  }
  ::close(input[1]);
}

CommandRun::~CommandRun() {
  if (!done_) {
    step(true);
    while (!step(true)) {
      ::usleep(10000);
    }
  }
  if (output_ >= 0) {
    ::close(output_);
  }
}

void CommandRun::log_output_line(const std::string& line) {
  if (lines_logged_ < kLinesMost) {
    log_.line(label_ + ": " + log_safe(line, kLineMost));
  } else if (lines_logged_ == kLinesMost) {
    log_.line(label_ + ": (more output, not logged)");
  }
  ++lines_logged_;
}

void CommandRun::read_output() {
  if (output_ < 0) {
    return;
  }
  char buffer[4096];
  for (int reads = 0; reads < kReadsPerStep; ++reads) {
    const ssize_t got = ::read(output_, buffer, sizeof buffer);
    if (got > 0) {
      pending_.append(buffer, std::size_t(got));
      std::size_t end;
      while ((end = pending_.find('\n')) != std::string::npos) {
        log_output_line(pending_.substr(0, end));
        pending_.erase(0, end + 1);
      }
      if (pending_.size() > kLineMost) {
        log_output_line(pending_);
        pending_.clear();
      }
      continue;
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
      return;
    }
    if (!pending_.empty()) {
      log_output_line(pending_);
      pending_.clear();
    }
    ::close(output_);  // its end, or a read that cannot go on
    output_ = -1;
    return;
  }
}

bool CommandRun::step(bool now_ends) {
  if (done_) {
    return true;
  }
  read_output();
  const Clock::time_point now = Clock::now();
  if (!terminated_ && (now_ends || now >= deadline_)) {
    ::kill(-pid_, SIGTERM);
    terminated_ = true;
    kill_at_ = now + kKillAfter;
    if (!now_ends) {
      log_.line(label_ + ": still running after its time bound: ended");
    }
  } else if (terminated_ && now >= kill_at_) {
    ::kill(-pid_, SIGKILL);
    kill_at_ = Clock::time_point::max();
  }
  // Looked at, not reaped yet: while it is a zombie its id cannot be taken by another
  // process group, so the kill below reaches only what it left behind.
  siginfo_t ended{};
  if (::waitid(P_PID, id_t(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == 0) {
    return false;
  }
  if (terminated_) {
    ::kill(-pid_, SIGKILL);  // what it left behind in its group ends with it
  }
  int status = 0;
  const pid_t reaped = ::waitpid(pid_, &status, 0);
  read_output();
  if (output_ >= 0) {
    ::close(output_);  // held open by something it left running: no more of it is read
    output_ = -1;
  }
  log_status(reaped == pid_ ? status : -1);
  done_ = true;
  return true;
}

CommandRun::Clock::time_point CommandRun::next_step() const {
  return terminated_ ? kill_at_ : deadline_;
}

void CommandRun::log_status(int status) {
  if (status < 0) {
    log_.line(label_ + ": lost: " + std::strerror(errno));
  } else if (WIFEXITED(status)) {
    succeeded_ = WEXITSTATUS(status) == 0 && !terminated_;
    log_.line(label_ + ": exit status " + std::to_string(WEXITSTATUS(status)));
  } else if (WIFSIGNALED(status)) {
    log_.line(label_ + ": ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
              strsignal(WTERMSIG(status)) + ")");
  }
}

}  // namespace tav::notify
