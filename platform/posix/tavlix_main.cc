// tavlix on a POSIX terminal: the monitor of the board's nodes, run in the BBS host's
// place. It reads the host values from the command line and the environment, puts the
// terminal into raw mode when input is one, and runs the monitor until Enter or Esc.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "core/config_file.h"
#include "monitor/monitor.h"
#include "platform/posix/board_snapshot.h"
#include "platform/posix/host_options.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/read_once_files.h"
#include "platform/posix/terminal_host.h"
#include "platform/posix/version.h"

namespace {

constexpr int kUsageError = 2;

void print_usage() {
  std::printf(
      "Usage: tavlix [OPTION]...\n"
      "Shows who is on line at each node of the board and what they are doing, at the\n"
      "places and in the colours of tavlix.ini, and refreshes it every DELAY passes.\n"
      "The screen is not cleared: the fields are drawn over what it shows.\n"
      "\n"
      "Options:\n"
      "%s"
      "  --once                print the board once and end: NODE<TAB>NAME<TAB>ACTIVITY\n"
      "                        for each node of LINES, the texts before their lengths\n"
      "  --json                with --once: one JSON object {\"time\", \"nodes\"}, UTF-8\n"
      "\n"
      "Keys:\n"
      "  Enter, Esc            end\n"
      "  2, cursor down        scroll one node down\n"
      "  8, cursor up          scroll one node up\n"
      "\n"
      "Environment:\n"
      "  PROBOARD              the system directory when --system-dir is not given\n"
      "  NO_COLOR              when set and not empty, no colours are sent\n"
      "  LANG, LC_ALL, LC_CTYPE  the locale; a UTF-8 one makes utf8 the default charset\n"
      "\n"
      "Exit status: 0 when ended by a key or the board printed, 2 for a wrong option or\n"
      "directory, 1 when the terminal cannot be set up or the output not written.\n",
      tav::host_options_usage());
}

int usage_error(const std::string& message) {
  std::fprintf(stderr, "tavlix: %s\nTry 'tavlix --help' for more information.\n", message.c_str());
  return kUsageError;
}

/// Prints the board once, as text lines or as JSON, without touching the terminal.
int print_snapshot(const tav::HostSetup& setup, tav::PosixFileService& files, bool json) {
  tav::TerminalHost host(setup.values, setup.style, files);
  const tav::MonitorSettings settings = tav::read_settings(host);
  const std::vector<tav::LineView> views =
      tav::view_board(settings, files, setup.values.system_dir.view());
  const std::string out = json ? tav::snapshot_json(views, std::time(nullptr)).dump() + "\n"
                               : tav::snapshot_text(views, setup.style.charset);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  tav::HostOptions options;
  std::string error;
  bool once = false;
  bool json = false;
  for (int index = 1; index < argc;) {
    const std::string_view argument = argv[index];
    if (argument == "--once" || argument == "--json") {
      (argument == "--once" ? once : json) = true;
      ++index;
      continue;
    }
    const int used = tav::parse_host_option(argc, argv, index, options, error);
    if (used < 0) {
      return usage_error(error);
    }
    if (used == 0) {
      return usage_error(argv[index][0] == '-' ? std::string("unknown option ") + argv[index]
                                               : std::string("unexpected argument ") + argv[index]);
    }
    index += used;
  }
  if (options.help) {
    print_usage();
    return 0;
  }
  if (options.version) {
    std::printf("tavlix %s\n", tav::kSuiteVersion);
    return 0;
  }

  if (json && !once) {
    return usage_error("--json goes with --once");
  }

  tav::HostSetup setup;
  if (!tav::resolve_host_setup(options, tav::HostEnvironment::current(), setup, error)) {
    return usage_error(error);
  }
  tav::PosixFileService files;
  if (once) {
    return print_snapshot(setup, files, json);
  }
  tav::ReadOnceFiles settings_file(files, tav::kConfigReadLimit);
  tav::PosixClock clock;
  tav::TerminalHost host(setup.values, setup.style, settings_file);
  if (::isatty(STDIN_FILENO) && !host.enter_raw_mode()) {
    std::fprintf(stderr, "tavlix: cannot set up the terminal: %s\n", std::strerror(errno));
    return 1;
  }
  static char tail_room[32 * 1024];  // the widest LOGSIZE, 32,767 bytes
  tav::MonitorServices services{host, files, clock, nullptr, {tail_room, sizeof tail_room}};
  char* no_arguments[] = {argv[0], nullptr};
  const int status = tav::monitor_main(services, 1, no_arguments);
  host.finish();
  return status;
}
