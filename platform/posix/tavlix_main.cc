// tavlix on a POSIX terminal: the monitor of the board's nodes, run in the BBS host's
// place. It reads the host values from the command line and the environment, puts the
// terminal into raw mode when input is one, and runs the monitor until Enter or Esc.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/config_file.h"
#include "monitor/main_loop.h"
#include "monitor/monitor_program.h"
#include "outside/board_snapshot.h"
#include "platform/posix/board_warnings.h"
#include "platform/posix/host_options.h"
#include "platform/posix/inotify_watch.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/read_once_files.h"
#include "platform/posix/setup_check.h"
#include "platform/posix/standard_streams.h"
#include "platform/posix/terminal_host.h"

namespace {

constexpr tav::ProgramCall kProgram =
    tav::program_call(tav::kMonitorProgram, tav::OptionStyle::posix);

/// Prints the board once, as text lines or as JSON, without touching the terminal.
int print_snapshot(const tav::posix::HostSetup& setup, tav::posix::PosixFileService& files,
                   bool json) {
  tav::posix::ReadOnceFiles settings_file(files, tav::kConfigReadLimit);
  tav::FileConfigLookup config(settings_file, true);
  const tav::MonitorSettings settings = tav::read_settings(config, setup.values);
  const std::vector<tav::LineView> views =
      tav::view_board(settings, files, setup.values.system_dir.view());
  const std::string out = json ? tav::snapshot_json(views, std::time(nullptr)).dump() + "\n"
                               : tav::snapshot_text(views, setup.style.charset);
  errno = 0;
  const bool written =
      std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0;
  if (!written) {
    std::fprintf(stderr, "tavlix: cannot write the board to standard output: %s\n",
                 std::strerror(errno != 0 ? errno : EIO));
    return 1;
  }
  return 0;
}

/// True when `output` is the terminal the monitor draws on (standard output).
bool shows_on_the_monitors_terminal(int output) {
  struct stat drawn_on {};
  struct stat shown_on {};
  return ::isatty(STDOUT_FILENO) && ::isatty(output) && ::fstat(STDOUT_FILENO, &drawn_on) == 0 &&
         ::fstat(output, &shown_on) == 0 && drawn_on.st_rdev == shown_on.st_rdev;
}

}  // namespace

int main(int argc, char** argv) {
  tav::posix::PosixFileService files;
  tav::HostOptions options;
  tav::posix::HostSetup setup;
  const int status = tav::posix::read_command_line(kProgram, argc, argv, files, options, setup);
  if (status != tav::kGoOn) {
    return status;
  }
  if (options.check) {
    return tav::posix::check_setup(setup, files);
  }
  tav::posix::StandardStreams messages;
  const std::vector<std::string> warnings = tav::posix::board_warnings(setup.values);
  tav::posix::print_warnings("tavlix", warnings, messages);
  if (options.once) {
    return print_snapshot(setup, files, options.json);
  }
  const char* term = std::getenv("TERM");
  if (::isatty(STDOUT_FILENO) && !tav::posix::terminal_can_place_cursor(term)) {
    std::fprintf(stderr, "tavlix: the terminal (TERM=%s) cannot place the cursor; try --once\n",
                 term != nullptr ? term : "");
    return 1;
  }
  tav::posix::ReadOnceFiles settings_file(files, tav::kConfigReadLimit);
  tav::posix::PosixClock clock;
  tav::posix::TerminalHost host(setup.values, setup.style, settings_file);
  if (::isatty(STDIN_FILENO) && !host.enter_raw_mode()) {
    std::fprintf(stderr, "tavlix: cannot set up the terminal: %s\n", std::strerror(errno));
    return 1;
  }
  if (!::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    host.enter_display_mode();  // without it the board still shows, as before
  }
  static char tail_room[tav::kWidestLogTail];
  tav::MonitorServices services{host, files, clock, nullptr, {tail_room, sizeof tail_room}};
  const tav::MonitorSettings settings = tav::read_settings(host);
  int monitor_status = 0;
  if (settings.WATCH != 0) {
    tav::posix::InotifyWatch watch(settings, setup.values.system_dir.view(), files.listings());
    tav::WatchedRefresh paced_by_changes(watch);
    host.set_change_watch(&watch);
    monitor_status = tav::monitor_main(services, paced_by_changes);
    host.set_change_watch(nullptr);
  } else {
    char* no_arguments[] = {argv[0], nullptr};
    monitor_status = tav::monitor_main(services, 1, no_arguments);
  }
  host.finish();
  if (shows_on_the_monitors_terminal(STDERR_FILENO)) {
    // The fields were drawn over them: again, now that the prompt comes under the board.
    tav::posix::print_warnings("tavlix", warnings, messages);
  }
  tav::posix::hint_at_check(tav::posix::count_setup_problems(setup, files));
  return monitor_status;
}
