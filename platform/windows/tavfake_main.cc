// tavfake.exe: the fake activity tool in a Windows console, started at the prompt or
// from a batch file; PROBOARD names the board's system directory.
#include <windows.h>

#include <optional>
#include <string>

#include "core/program_options.h"
#include "faketool/fake_tool.h"
#include "faketool/fake_tool_program.h"
#include "platform/windows/command_line.h"
#include "platform/windows/critical_error_mode.h"
#include "platform/windows/process_arguments.h"
#include "platform/windows/standard_streams.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_files.h"

namespace {

// Fixed at compile time; the help check, the option reading and the name in the services all draw
// on this one description.
constexpr tav::ProgramCall kProgram =
    tav::program_call(tav::kFakeToolProgram, tav::OptionStyle::windows);

}  // namespace

int main() {
  // The words as TAVFAKE.COM and TAVSET.COM split them, so that each writes the same.
  tav::windows::ProcessArguments arguments(tav::windows::ProcessArguments::Rule::command_tail);
  tav::windows::StandardStreams output;
  if (tav::asks_for_help_or_version(kProgram, arguments.count(), arguments.values())) {
    tav::ProgramOptions options;
    return tav::read_options(kProgram, arguments.count(), arguments.values(), output, options);
  }
  tav::windows::WindowsFileService files;
  tav::windows::SleepingPause wait;
  tav::windows::CriticalErrorMode critical_errors;
  tav::FakeToolServices services{output,        files,
                                 wait,          critical_errors,
                                 '\\',          output.typed_encoding(),
                                 kProgram.name, tav::windows::directory_state};
  const std::optional<std::string> proboard = tav::windows::environment_value(L"PROBOARD");
  return tav::fake_tool_main(services, arguments.count(), arguments.values(),
                             proboard ? proboard->c_str() : nullptr);
}
