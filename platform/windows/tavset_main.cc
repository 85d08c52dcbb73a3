// tavset.exe: the activity setter in a Windows console, run from a menu entry of the
// BBS with the node number and the words of the activity, e.g. tavset /N:3 Reading
// mail, as TAVSET.COM is. Options end at the first word that is not one, or at "--".

#include "platform/windows/command_line.h"
#include "platform/windows/console_host.h"
#include "platform/windows/critical_error_mode.h"
#include "platform/windows/process_arguments.h"
#include "platform/windows/standard_streams.h"
#include "platform/windows/windows_files.h"
#include "setter/setter.h"
#include "setter/setter_program.h"

namespace {

constexpr tav::ProgramCall kProgram =
    tav::program_call(tav::kSetterProgram, tav::OptionStyle::windows);

}  // namespace

int main() {
  // From the start a drive that is not ready fails the call that met it, so the
  // attempts go on, instead of a message box stopping the node.
  tav::windows::CriticalErrorMode critical_errors;
  tav::InstalledCriticalErrorHook hook(critical_errors);
  // The words as TAVFAKE.COM and TAVSET.COM split them, so that each writes the same.
  tav::windows::ProcessArguments arguments(tav::windows::ProcessArguments::Rule::command_tail);
  tav::windows::WindowsFileService files;
  tav::ProgramOptions options;
  tav::HostValues values;
  const int status = tav::windows::read_windows_command_line(
      kProgram, arguments.count(), arguments.values(), files, options, values);
  if (status != tav::kGoOn) {
    return status;
  }
  tav::OptionMessage error;
  if (!tav::take_drop_file_node(options, files, values, error)) {
    tav::windows::StandardStreams output;
    return tav::wrong_call(kProgram, output, error.c_str());
  }
  tav::windows::ConsoleHost host(values, tav::TextControls::for_layout, files);
  tav::windows::StandardStreams messages;
  const tav::SetterResult result = tav::set_activity_of_command_line(
      host, files, arguments.count(), arguments.values(), options.first_word,
      tav::InputEncoding::utf8, messages, kProgram.name);
  host.finish();
  return tav::setter_exit_status(result);
}
