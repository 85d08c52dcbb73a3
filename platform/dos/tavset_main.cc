// TAVSET.COM: the activity setter as a DOS program, run from a menu entry of the BBS
// with the node number and the words of the activity, e.g. TAVSET /N:3 Reading mail.
// Options end at the first word that is not one, or at "--".
#include <string_view>

#include "platform/dos/command_line.h"
#include "platform/dos/critical_error_hook.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/program.h"
#include "platform/dos/standard_streams.h"
#include "setter/setter.h"
#include "setter/setter_program.h"

namespace tav::dos {
namespace {

constexpr ProgramCall kProgram = program_call(kSetterProgram, OptionStyle::dos);

}  // namespace

int program_main(int count, const char* const* arguments) {
  // From the start a drive that is not ready (a floppy, a share gone) fails the call
  // that met it, so the attempts go on, instead of stopping the node with "Abort,
  // Retry, Fail?".
  DosCriticalErrorHook critical_errors;
  InstalledCriticalErrorHook hook(critical_errors);
  DosFileService files;
  ProgramOptions options;
  HostValues values;
  const int status = read_dos_command_line(kProgram, count, arguments, files, options, values);
  if (status != kGoOn) {
    return status;
  }
  OptionMessage error;
  if (!take_drop_file_node(options, files, values, error)) {
    StandardStreams output;
    return wrong_call(kProgram, output, error.c_str());
  }
  DosHost host(values, TextControls::for_layout, files);
  StandardStreams messages;
  const SetterResult result =
      set_activity_of_command_line(host, files, count, arguments, options.first_word,
                                   InputEncoding::cp437, messages, kProgram.name);
  host.finish();
  return setter_exit_status(result);
}

}  // namespace tav::dos
