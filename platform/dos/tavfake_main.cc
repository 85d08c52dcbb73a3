// TAVFAKE.COM: the fake activity tool on DOS, started at the prompt or from a batch
// file; PROBOARD names the board's system directory.
#include "core/program_options.h"
#include "faketool/fake_tool.h"
#include "faketool/fake_tool_program.h"
#include "platform/dos/command_line.h"
#include "platform/dos/critical_error_hook.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_pause.h"
#include "platform/dos/environment.h"
#include "platform/dos/program.h"
#include "platform/dos/standard_streams.h"

namespace tav::dos {
namespace {

constexpr ProgramCall kProgram = program_call(kFakeToolProgram, OptionStyle::dos);

}  // namespace

int program_main(int count, const char* const* arguments) {
  StandardStreams output;
  if (asks_for_help_or_version(kProgram, count, arguments)) {
    ProgramOptions options;
    return read_options(kProgram, count, arguments, output, options);
  }
  DosFileService files;
  DosPause wait;
  DosCriticalErrorHook critical_errors;
  FakeToolServices services{output,          files,          wait,
                            critical_errors, '\\',           output.typed_encoding(),
                            kProgram.name,   directory_state};
  Text<512> proboard;  // more than a path holds, so that the tool sees an overlong one
  const bool has_proboard = environment_value("PROBOARD", proboard.sink());
  return fake_tool_main(services, count, arguments, has_proboard ? proboard.c_str() : nullptr);
}

}  // namespace tav::dos
