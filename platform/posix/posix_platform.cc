#include "platform/posix/posix_platform.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/board_files.h"
#include "core/format.h"
#include "core/text.h"
#include "hosted/board_warnings.h"
#include "monitor/settings_check.h"
#include "platform/posix/guarded_open.h"
#include "platform/posix/inotify_watch.h"
#include "platform/posix/posix_record.h"
#include "platform/posix/remote_file_system.h"
#include "platform/posix/settings_spellings.h"
#include "platform/posix/terminal_host.h"
#include "web/notify/target_notifications.h"

namespace tav::posix {
namespace {

/// The activity files in `system_dir` that the rule of guarded_open.h refuses (a link
/// or a hard link another user may have planted), for the start warnings: their nodes
/// would show no activity, and nothing else would say why. The directory's names come
/// from `listings`, whose listing the board's first read then uses again.
void report_planted_activity_files(const std::string& system_dir, DirectoryListings& listings,
                                   FindingSink& sink) {
  std::vector<std::string> names;
  for (std::string& name : listings.names_in(system_dir)) {
    // The name first: a board's directory may hold many thousands of other files,
    // and only an activity file's links are worth a stat.
    struct stat status {};
    if (names_activity_file(name) && ::lstat((system_dir + name).c_str(), &status) == 0 &&
        (S_ISLNK(status.st_mode) || (S_ISREG(status.st_mode) && status.st_nlink > 1))) {
      names.push_back(std::move(name));
    }
  }
  std::sort(names.begin(), names.end());
  WalkedDirectories walked;
  walked.begin_read();
  int refused = 0;
  std::string first;
  std::string first_reason;
  for (const std::string& name : names) {
    const std::string path = system_dir + name;
    const GuardedOpen opened = walked.open(path);
    if (opened.descriptor >= 0) {
      ::close(opened.descriptor);
    } else if (opened.refusal != Refusal::none && opened.planted == path && refused++ == 0) {
      first = path;
      first_reason = why_not_opened(path, opened);
    }
  }
  report_unreadable_activity_files(refused, first, first_reason, sink);
}

/// The note of a board on a file system where a change made elsewhere raises no event.
Finding remote_board_finding(std::string_view kind, std::int32_t delay) {
  Finding finding;
  finding.severity = Severity::note;
  format_text(finding.what.sink(),
              "the board is on %.*s, where a change made on another machine raises no event",
              int(kind.size()), kind.data());
  format_text(finding.instead.sink(),
              "it shows such a change at the refresh every DELAY (%ld ms), and this "
              "machine's own at once",
              long(delay));
  return finding;
}

/// True when `output` is the terminal the monitor draws on (standard output).
bool shows_on_the_monitors_terminal(int output) {
  struct stat drawn_on {};
  struct stat shown_on {};
  return ::isatty(STDOUT_FILENO) && ::isatty(output) && ::fstat(STDOUT_FILENO, &drawn_on) == 0 &&
         ::fstat(output, &shown_on) == 0 && drawn_on.st_rdev == shown_on.st_rdev;
}

/// The monitor's terminal: a TerminalHost in raw mode when input is a terminal, in
/// display mode when only output is one.
class PosixTerminal : public MonitorTerminal {
 public:
  PosixTerminal(const HostedSetup& setup, const TerminalStyle& style, FileService& settings_file)
      : host_(setup.values, style, settings_file) {}

  TerminalHost& terminal_host() { return host_; }
  Host& host() override { return host_; }
  void set_change_watch(ChangeWatch* watch) override {
    host_.set_change_watch(dynamic_cast<const InotifyWatch*>(watch));
  }
  void finish() override { host_.finish(); }
  bool draws_over_errors() const override { return shows_on_the_monitors_terminal(STDERR_FILENO); }

 private:
  TerminalHost host_;
};

}  // namespace

int PosixPlatform::read_command_line(const ProgramCall& program, ProgramOptions& options,
                                     HostedSetup& setup) {
  program_name_ = program.name;
  HostSetup posix_setup;
  const int status =
      posix::read_command_line(program, count_, arguments_, files_, options, posix_setup);
  setup.values = posix_setup.values;
  setup.snapshot_charset = posix_setup.style.charset;
  style_ = posix_setup.style;
  return status;
}

bool PosixPlatform::write_output_bytes(std::string_view bytes, Charset) {
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
                       std::fflush(stdout) == 0;
  if (!written) {
    std::fprintf(stderr, "%s: cannot write the board to standard output: %s\n",
                 program_name_.c_str(), std::strerror(errno != 0 ? errno : EIO));
  }
  return written;
}

std::unique_ptr<ChangeWatch> PosixPlatform::watch_board(const MonitorSettings& settings,
                                                        std::string_view system_dir) {
  return std::make_unique<InotifyWatch>(settings, system_dir, files_.listings());
}

std::unique_ptr<MonitorTerminal> PosixPlatform::open_terminal(const HostedSetup& setup,
                                                              FileService& settings_file) {
  const char* term = std::getenv("TERM");
  if (::isatty(STDOUT_FILENO) && !terminal_can_place_cursor(term)) {
    std::fprintf(stderr, "%s: the terminal (TERM=%s) cannot place the cursor; try --once\n",
                 program_name_.c_str(), term != nullptr ? term : "");
    return nullptr;
  }
  auto terminal = std::make_unique<PosixTerminal>(setup, style_, settings_file);
  if (::isatty(STDIN_FILENO) && !terminal->terminal_host().enter_raw_mode()) {
    std::fprintf(stderr, "%s: cannot set up the terminal: %s\n", program_name_.c_str(),
                 std::strerror(errno));
    return nullptr;
  }
  // A read that hangs (a dead network share) must not keep Enter from ending the run.
  terminal->terminal_host().guard_against_stalls(::_exit);
  if (!::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    terminal->terminal_host().enter_display_mode();  // without it the board still shows
  }
  return terminal;
}

ScreenSize PosixPlatform::screen_size() {
  winsize size{};
  if (::isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
      size.ws_col > 0 && size.ws_row > 0) {
    return {size.ws_col, size.ws_row};
  }
  return {};
}

void PosixPlatform::check_platform_setup(const HostedSetup& setup, const MonitorSettings& settings,
                                         FindingSink& sink) {
  const char* term = std::getenv("TERM");
  if (::isatty(STDOUT_FILENO) && !terminal_can_place_cursor(term)) {
    Finding finding;
    finding.what.assign("the terminal (TERM=");
    append_for_message(finding.what.sink(), term != nullptr ? term : "", locale_encoding());
    finding.what.append(") cannot place the cursor");
    finding.instead.assign("tavlix refuses to start here");
    finding.mend.assign("run it in a terminal that can (TERM=xterm, linux ...), or use --once");
    sink.add(finding);
  }
  if (setup.snapshot_charset == Charset::ascii) {
    Finding finding;
    finding.severity = Severity::note;
    finding.what.assign("texts are shown as ASCII (the locale is not UTF-8)");
    finding.instead.assign("accents are dropped, box glyphs drawn with + - = | #");
    finding.mend.assign("a UTF-8 locale, or --charset utf8, shows every CP437 glyph");
    sink.add(finding);
  }
  check_settings_spellings(std::string(setup.values.config_dir.view()), sink);
  const std::string_view remote = remote_file_system(std::string(setup.values.system_dir.view()));
  if (settings.WATCH != 0 && !remote.empty()) {
    sink.add(remote_board_finding(remote, settings.DELAY));
  }
}

void PosixPlatform::add_board_warnings(const HostValues& values, FindingSink& sink) {
  report_planted_activity_files(std::string(values.system_dir.view()), files_.listings(), sink);
  check_settings_spellings(std::string(values.config_dir.view()), sink);
}

std::string PosixPlatform::watch_notice(std::string_view system_dir, std::int32_t delay) {
  const std::string_view remote = remote_file_system(std::string(system_dir));
  return remote.empty() ? std::string() : warning_text(remote_board_finding(remote, delay));
}

std::string PosixPlatform::page_font_path() {
  return TAV_WEB_FONT;
}

std::unique_ptr<web::Notifications> PosixPlatform::notifications() {
  return std::make_unique<notify::TargetNotifications>();
}

std::size_t PosixPlatform::prepare_for_connections(std::size_t connections) {
  // Room for every connection the server takes, and beside them for the program's
  // own: the listener, the spare that answers 503 when none is left, standard
  // streams, the change watch and the board's files being read.
  constexpr rlim_t kOwnDescriptors = 128;
  std::signal(SIGPIPE, SIG_IGN);
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return connections;
  }
  const rlim_t wanted = rlim_t(connections) + kOwnDescriptors;
  if (limit.rlim_cur < wanted) {
    const rlim_t raised = limit.rlim_max < wanted ? limit.rlim_max : wanted;
    rlimit more = limit;
    more.rlim_cur = raised;
    if (::setrlimit(RLIMIT_NOFILE, &more) == 0) {
      limit = more;
    }
  }
  if (limit.rlim_cur >= wanted) {
    return connections;
  }
  return limit.rlim_cur > kOwnDescriptors + 1 ? std::size_t(limit.rlim_cur - kOwnDescriptors) : 1;
}

std::unique_ptr<WebRecord> PosixPlatform::open_record(const ProgramCall& program,
                                                      const ProgramOptions& options, int& status) {
  return open_posix_record(program, options, messages_, status);
}

}  // namespace tav::posix
