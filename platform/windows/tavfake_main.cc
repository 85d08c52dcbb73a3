// tavfake.exe: the fake activity tool in a Windows console, started at the prompt or
// from a batch file; PROBOARD names the board's system directory.
#include <windows.h>

#include <optional>
#include <string>

#include "core/program_options.h"
#include "faketool/fake_tool.h"
#include "platform/windows/critical_error_mode.h"
#include "platform/windows/process_arguments.h"
#include "platform/windows/standard_streams.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_files.h"

namespace {

constexpr const char* kHelpHead =
    "Usage: tavfake node \"fake user name\" activity words...\n"
    "\n"
    "Gives the node a fake user: its activity file USERDOES.<node> in the board's\n"
    "system directory gets the words, joined by single blanks, as line 1 and the name\n"
    "as line 2, replacing what was there. While nobody is on line at that node, tavlix\n"
    "shows that name doing that. The name is cut to 59 characters, the activity to\n"
    "127. The board's system directory is the value of the environment variable\n"
    "PROBOARD, which must be set (set PROBOARD=C:\\PB, with or without a \\ at its end).\n"
    "\n";

constexpr const char* kHelpTail =
    "\n"
    "Exit status: 0 written, and 0 after the usage line (fewer than three arguments),\n"
    "as batch files have always seen it; 1 PROBOARD not set or empty, a node that is\n"
    "not 1-65535, or a file name that would be too long; 2 the file could not be\n"
    "written in seven attempts 500 ms apart.\n";

constexpr tav::ProgramCall kProgram{"tavfake",
                                    {tav::OptionStyle::dos, tav::kFakeToolOptions},
                                    kHelpHead,
                                    kHelpTail,
                                    tav::kFakeToolBadNode};

}  // namespace

int main() {
  tav::windows::ProcessArguments arguments;
  if (tav::asks_for_help_or_version(kProgram, arguments.count(), arguments.values())) {
    tav::windows::StandardStreams output;
    tav::HostOptions options;
    return tav::read_options(kProgram, arguments.count(), arguments.values(), output, options);
  }
  tav::windows::StandardConsole console(STD_OUTPUT_HANDLE);
  tav::windows::StandardConsole errors(STD_ERROR_HANDLE);
  tav::windows::WindowsFileService files;
  tav::windows::SleepingPause wait;
  tav::windows::CriticalErrorMode critical_errors;
  tav::FakeToolServices services{
      console, errors, files, wait, critical_errors, '\\', tav::InputEncoding::utf8, "tavfake"};
  const std::optional<std::string> proboard = tav::windows::environment_value(L"PROBOARD");
  return tav::fake_tool_main(services, arguments.count(), arguments.values(),
                             proboard ? proboard->c_str() : nullptr);
}
