/*
 * Turns a program's arguments into options and then into host values, and supplies the directory
 * check handed to that second stage through kWindowsDirectories. The options must be read first,
 * because the host values are worked out from them.
 */
#include "platform/windows/command_line.h"

#include <windows.h>

#include <string>

#include "platform/windows/process_arguments.h"
#include "platform/windows/standard_streams.h"
#include "platform/windows/wide_text.h"

namespace tav::windows {
/// What `directory` (ending in a separator or ":", or empty) names.
DirectoryState directory_state(const PathText& directory) {
  std::wstring name = long_path(directory.empty() ? std::string_view(".") : directory.view());
  // A directory's own name has no separator at its end, but a drive's root does.
  if (name.size() > 1 && name.back() == L'\\' && name[name.size() - 2] != L':') {
    name.pop_back();
  }
  const DWORD attributes =
      name.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return DirectoryState::missing;
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? DirectoryState::directory
                                                      : DirectoryState::not_a_directory;
}

namespace {

constexpr DirectoryRules kWindowsDirectories{'\\', "", directory_state};

}  // namespace

int read_windows_command_line(const ProgramCall& program, int count, const char* const* arguments,
                              FileService& files, ProgramOptions& options, HostValues& values) {
  StandardStreams output;
  const int status = read_options(program, count, arguments, output, options);
  // Any status but kGoOn is already the program's exit status, so the host values stay untouched.
  if (status != kGoOn) {
    return status;
  }
  // Must outlive the call below, which gets a pointer into its text, or null when there is no
  // value.
  const std::optional<std::string> proboard = environment_value(L"PROBOARD");
  OptionMessage error;
  return resolve_host_values(program.rules, options, kWindowsDirectories,
                             proboard ? proboard->c_str() : nullptr, files, values, error)
             ? kGoOn
             : wrong_call(program, output, error.c_str());
}

}  // namespace tav::windows
