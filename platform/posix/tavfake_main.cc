// tavfake on POSIX: the shell has split the command line already, PROBOARD comes from
// the environment, and a device error already comes back as a failed open, so there is
// no critical-error handler to hook.
#include <unistd.h>

#include <cstdlib>

#include "faketool/fake_tool.h"
#include "platform/posix/cp437_console.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/sleeping_pause.h"

namespace {

class NoCriticalErrorHook : public tav::CriticalErrorHook {
 public:
  void install() override {}
  void restore() override {}
};

}  // namespace

int main(int argc, char** argv) {
  tav::Cp437Console console(tav::locale_charset(), STDOUT_FILENO);
  tav::PosixFileService files;
  tav::SleepingPause wait;
  NoCriticalErrorHook critical_errors;
  tav::FakeToolServices services{console,         files, wait,
                                 critical_errors, '/',   tav::locale_encoding()};
  return tav::fake_tool_main(services, argc, argv, std::getenv("PROBOARD"));
}
