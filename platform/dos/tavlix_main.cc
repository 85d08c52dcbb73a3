// TAVLIX.COM: the monitor of the board's nodes as a DOS program, run from a menu entry
// of the BBS or at the prompt, until Enter, Esc, Ctrl-C or Ctrl-Break.
#include <string_view>

#include "monitor/main_loop.h"
#include "monitor/monitor_program.h"
#include "platform/dos/break_request.h"
#include "platform/dos/command_line.h"
#include "platform/dos/dos_clock.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/dos_interrupts.h"
#include "platform/dos/program.h"

namespace tav::dos {
namespace {

constexpr ProgramCall kProgram = program_call(kMonitorProgram, OptionStyle::dos);

}  // namespace

int program_main(int count, const char* const* arguments) {
  // Before any DOS call, so that Ctrl-C or Ctrl-Break never ends the program halfway.
  note_break_requests();
  DosFileService files;
  ProgramOptions options;
  HostValues values;
  const int status = read_dos_command_line(kProgram, count, arguments, files, options, values);
  if (status != kGoOn) {
    return status;
  }
  DosHost host(values, TextControls::as_glyphs, files);
  host.hide_cursor();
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
