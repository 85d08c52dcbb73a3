// tavfake on POSIX: the shell has split the command line already, PROBOARD comes from
// the environment, and a device error already comes back as a failed open, so there is
// no critical-error handler to hook.
#include <unistd.h>

#include <cstdlib>

#include "faketool/fake_tool.h"
#include "platform/posix/cp437_console.h"
#include "platform/posix/host_options.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/sleeping_pause.h"

namespace {

class NoCriticalErrorHook : public tav::CriticalErrorHook {
 public:
  void install() override {}
  void restore() override {}
};

}  // namespace

constexpr const char* kHelpHead =
    "Usage: tavfake NODE \"FAKE USER NAME\" ACTIVITY WORDS...\n"
    "\n"
    "Gives node NODE a fake user: the activity file USERDOES.<NODE> in the board's\n"
    "system directory gets the words, joined by single blanks, as line 1 and the name\n"
    "as line 2, replacing what was there. While nobody is on line at that node, tavlix\n"
    "shows that name doing that. The name is cut to 59 characters, the activity to\n"
    "127. The board's system directory is the value of the environment variable\n"
    "PROBOARD, which must be set (with or without a / at its end).\n"
    "\n";

constexpr const char* kHelpTail =
    "\n"
    "Exit status: 0 written, and 0 after the usage line (fewer than three arguments),\n"
    "as batch files have always seen it; 1 PROBOARD not set or empty, a node that is\n"
    "not 1-65535, or a file name that would be too long; 2 the file could not be\n"
    "written in seven attempts 500 ms apart.\n";

constexpr tav::ProgramCall kProgram{"tavfake",
                                    {tav::OptionStyle::posix, tav::kFakeToolOptions},
                                    kHelpHead,
                                    kHelpTail,
                                    tav::kFakeToolBadNode};

int main(int argc, char** argv) {
  if (tav::asks_for_help_or_version(kProgram, argc, argv)) {
    tav::posix::StandardStreams output;
    tav::HostOptions options;
    return tav::read_options(kProgram, argc, argv, output, options);
  }
  tav::posix::Cp437Console console(STDOUT_FILENO);
  tav::posix::Cp437Console errors(STDERR_FILENO);
  tav::posix::PosixFileService files;
  tav::posix::SleepingPause wait;
  NoCriticalErrorHook critical_errors;
  tav::FakeToolServices services{
      console, errors, files, wait, critical_errors, '/', tav::posix::locale_encoding()};
  return tav::fake_tool_main(services, argc, argv, std::getenv("PROBOARD"));
}
