// TAVFAKE.COM: the fake activity tool on DOS, started at the prompt or from a batch
// file; PROBOARD names the board's system directory.
#include "core/program_options.h"
#include "faketool/fake_tool.h"
#include "platform/dos/critical_error_hook.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_pause.h"
#include "platform/dos/environment.h"
#include "platform/dos/program.h"
#include "platform/dos/standard_streams.h"

namespace tav::dos {
namespace {

constexpr const char* kHelpHead =
    "Usage: TAVFAKE node \"fake user name\" activity words...\n"
    "\n"
    "Gives the node a fake user: its activity file USERDOES.<node> in the board's\n"
    "system directory gets the words, joined by single blanks, as line 1 and the name\n"
    "as line 2, replacing what was there. While nobody is on line at that node, TAVLIX\n"
    "shows that name doing that. The name is cut to 59 characters, the activity to\n"
    "127. The board's system directory is the value of the environment variable\n"
    "PROBOARD, which must be set (SET PROBOARD=C:\\PB, with or without a \\ at its end).\n"
    "\n";

constexpr const char* kHelpTail =
    "\n"
    "ERRORLEVEL: 0 written, and 0 after the usage line (fewer than three arguments),\n"
    "as batch files have always seen it; 1 PROBOARD not set or empty, a node that is\n"
    "not 1-65535, or a file name that would be too long; 2 the file could not be\n"
    "written in seven attempts 500 ms apart.\n";

constexpr ProgramCall kProgram{
    "TAVFAKE", {OptionStyle::dos, kFakeToolOptions}, kHelpHead, kHelpTail, kFakeToolBadNode};

}  // namespace

int program_main(int count, const char* const* arguments) {
  if (asks_for_help_or_version(kProgram, count, arguments)) {
    StandardStreams output;
    HostOptions options;
    return read_options(kProgram, count, arguments, output, options);
  }
  StandardOutputConsole console;
  StandardErrorConsole errors;
  DosFileService files;
  DosPause wait;
  DosCriticalErrorHook critical_errors;
  FakeToolServices services{
      console, errors, files, wait, critical_errors, '\\', InputEncoding::cp437, "TAVFAKE"};
  Text<512> proboard;  // more than a path holds, so that the tool sees an overlong one
  const bool has_proboard = environment_value("PROBOARD", proboard.sink());
  return fake_tool_main(services, count, arguments, has_proboard ? proboard.c_str() : nullptr);
}

}  // namespace tav::dos
