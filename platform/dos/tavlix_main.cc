// TAVLIX.COM: the monitor of the board's nodes as a DOS program, run from a menu entry
// of the BBS or at the prompt, until Enter or Esc.
#include <string_view>

#include "core/format.h"
#include "monitor/monitor.h"
#include "platform/dos/dos_clock.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/dos_interrupts.h"
#include "platform/dos/host_options.h"
#include "platform/dos/program.h"

namespace tav::dos {
namespace {

constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "Usage: TAVLIX [option]...\n"
    "Shows who is on line at each node of the board and what they are doing, at the\n"
    "places and in the colours of TAVLIX.INI, and refreshes it every DELAY passes.\n"
    "The screen is not cleared: the fields are drawn over what it shows. When output\n"
    "is redirected, the screen goes there as ANSI sequences (code page 437).\n"
    "\n"
    "Options:\n";

constexpr const char* kUsageEnd =
    "\n"
    "Keys: Enter or Esc end; 2 or cursor down, 8 or cursor up scroll one node.\n"
    "ERRORLEVEL: 0 when ended by a key, 2 for a wrong option or directory.\n";

int usage_error(std::string_view error) {
  write_dos_usage_error("TAVLIX", error);
  return kUsageError;
}

}  // namespace

int program_main(int count, const char* const* arguments) {
  DosHostOptions options;
  MessageText error;
  for (int index = 1; index < count;) {
    const int used = parse_dos_host_option(count, arguments, index, false, options, error);
    if (used < 0) {
      return usage_error(error.view());
    }
    if (used == 0) {
      format_text(error.sink(), "unknown option or argument \"%s\"",
                  Text<48>(arguments[index]).c_str());
      return usage_error(error.view());
    }
    index += used;
  }
  if (options.help) {
    write_dos_usage(kUsage, kUsageEnd);
    return 0;
  }
  DosFileService files;
  HostValues values;
  if (!resolve_dos_host_values(options, files, values, error)) {
    return usage_error(error.view());
  }
  DosHost host(values, TextControls::as_glyphs, files);
  DosClock clock;
  DosInterruptServices interrupts;
  MonitorServices services{host, files, clock, &interrupts};
  char program[] = "TAVLIX";
  char* entry_arguments[] = {program, nullptr};
  const int status = monitor_main(services, 1, entry_arguments);
  host.finish();
  return status;
}

}  // namespace tav::dos
