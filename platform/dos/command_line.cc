#include "platform/dos/command_line.h"

#include "platform/dos/environment.h"
#include "platform/dos/interrupt_call.h"
#include "platform/dos/standard_streams.h"

namespace tav::dos {
/// What `directory` (ending in a backslash, or empty) names.
DirectoryState directory_state(const PathText& directory) {
  // DOS asks for a directory's attributes by its name without a separator at its end
  // (PROBOARD=C:\PB/ makes C:\PB/\). The current directory (""), a drive's root ("C:\",
  // or "\" on the current drive) have no attributes to ask for.
  std::string_view bare = directory.view();
  while (!bare.empty() && (bare.back() == '\\' || bare.back() == '/')) {
    bare.remove_suffix(1);
  }
  if (bare.empty() || (bare.size() == 2 && bare[1] == ':')) {
    return DirectoryState::directory;
  }
  const PathText name(bare);
  CpuRegisters out =
      dos_call({.ax = 0x4300, .dx = std::uint16_t(std::uintptr_t(name.c_str()))});  // attributes
  if (out.carry) {
    return DirectoryState::missing;
  }
  return (out.cx & 0x10) != 0 ? DirectoryState::directory : DirectoryState::not_a_directory;
}

namespace {

constexpr DirectoryRules kDosDirectories{'\\', "", directory_state};

}  // namespace

int read_dos_command_line(const ProgramCall& program, int count, const char* const* arguments,
                          FileService& files, ProgramOptions& options, HostValues& values) {
  StandardStreams output;
  const int status = read_options(program, count, arguments, output, options);
  if (status != kGoOn) {
    return status;
  }
  Text<512> proboard;  // more than a path holds, so that an overlong one is refused
  const bool has_proboard = environment_value("PROBOARD", proboard.sink());
  OptionMessage error;
  return resolve_host_values(program.rules, options, kDosDirectories,
                             has_proboard ? proboard.c_str() : nullptr, files, values, error)
             ? kGoOn
             : wrong_call(program, output, error.c_str());
}

}  // namespace tav::dos
