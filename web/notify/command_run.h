// One run of an exec target's command for one notice: started without a shell (the
// path alone as its argument list), the notice's fields in its environment and as one
// JSON line on its standard input, in a process group of its own, its output and
// standard error read into the log, and ended (SIGTERM, then SIGKILL) when it outlives
// its time bound. Nothing of the notice ever reaches a command line.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

#include "web/notify/notice.h"
#include "web/notify/notify_log.h"

namespace tav::notify {

class CommandRun {
 public:
  using Clock = std::chrono::steady_clock;

  /// Starts `path` for `notice`; `label` names it in the log. A command that cannot
  /// start is logged, and the run is done at once.
  CommandRun(const std::string& path, const Notice& notice, std::string label, NotifyLog& log,
             std::chrono::milliseconds bound);
  ~CommandRun();
  CommandRun(const CommandRun&) = delete;
  CommandRun& operator=(const CommandRun&) = delete;

  /// The descriptor its output comes through, for poll(); -1 once it has ended.
  int output() const { return output_; }
  /// Reads what output there is, ends the command when its time is up (or at once with
  /// `now_ends`), and reaps it; true once it is done and its status logged.
  bool step(bool now_ends = false);
  /// When step() should next be called at the latest.
  Clock::time_point next_step() const;
  /// Once done: whether it ended by itself with exit status 0.
  bool succeeded() const { return succeeded_; }

 private:
  void read_output();
  void log_output_line(const std::string& line);
  /// Logs how it ended.
  void log_status(int status);

  std::string label_;
  NotifyLog& log_;
  pid_t pid_ = -1;
  int output_ = -1;
  Clock::time_point deadline_;
  Clock::time_point kill_at_;  ///< after SIGTERM, when SIGKILL follows
  bool terminated_ = false;
  bool done_ = false;
  bool succeeded_ = false;
  std::string pending_;  ///< output past the last full line
  int lines_logged_ = 0;
};

}  // namespace tav::notify
