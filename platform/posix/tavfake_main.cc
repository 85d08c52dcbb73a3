// tavfake on POSIX: the shell has split the command line already, PROBOARD comes from
// the environment, and a device error already comes back as a failed open, so there is
// no critical-error handler to hook.
#include <cstdlib>

#include "faketool/fake_tool.h"
#include "faketool/fake_tool_program.h"
#include "platform/posix/command_line.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/sleeping_pause.h"
#include "platform/posix/standard_streams.h"

namespace {

class NoCriticalErrorHook : public tav::CriticalErrorHook {
 public:
  void install() override {}
  void restore() override {}
};

}  // namespace

constexpr tav::ProgramCall kProgram =
    tav::program_call(tav::kFakeToolProgram, tav::OptionStyle::posix);

int main(int argc, char** argv) {
  tav::posix::StandardStreams output;
  if (tav::asks_for_help_or_version(kProgram, argc, argv)) {
    tav::ProgramOptions options;
    return tav::read_options(kProgram, argc, argv, output, options);
  }
  tav::posix::PosixFileService files;
  tav::posix::SleepingPause wait;
  NoCriticalErrorHook critical_errors;
  tav::FakeToolServices services{output,        files,
                                 wait,          critical_errors,
                                 '/',           output.typed_encoding(),
                                 kProgram.name, tav::posix::directory_state};
  return tav::fake_tool_main(services, argc, argv, std::getenv("PROBOARD"));
}
