// TAVLIX.COM: the monitor of the board's nodes as a DOS program, run from a menu entry
// of the BBS or at the prompt, until Enter or Esc.
#include <string_view>

#include "monitor/main_loop.h"
#include "platform/dos/dos_clock.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/dos_interrupts.h"
#include "platform/dos/host_options.h"
#include "platform/dos/program.h"
#include "platform/dos/read_once_file.h"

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

constexpr ProgramCall kProgram{
    "TAVLIX", {OptionStyle::dos, kMonitorOptions}, kUsage, kUsageEnd, kUsageError};

}  // namespace

int program_main(int count, const char* const* arguments) {
  DosFileService files;
  HostOptions options;
  HostValues values;
  const int status = read_dos_command_line(kProgram, count, arguments, files, options, values);
  if (status != kGoOn) {
    return status;
  }
  // Static, as the program's stack has no room to spare.
  static ReadOnceFile settings_file(files);
  DosHost host(values, TextControls::as_glyphs, settings_file);
  DosClock clock;
  DosInterruptServices interrupts;
  MonitorServices services{host, files, clock, &interrupts};
  char program[] = "TAVLIX";
  char* entry_arguments[] = {program, nullptr};
  const int monitor_status = monitor_main(services, 1, entry_arguments);
  host.finish();
  return monitor_status;
}

}  // namespace tav::dos
