#include "platform/windows/process_arguments.h"

#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <algorithm>
#include <string_view>

#include "core/command_tail.h"
#include "platform/windows/wide_text.h"

namespace tav::windows {

namespace {

/// Where the words after the program's name begin in `line`: the name runs to the
/// next double quote when it begins with one, else to the first blank (the C run
/// time's rule for argument 0).
std::size_t after_program_name(std::string_view line) {
  std::size_t end = line.empty() || line[0] != '"' ? line.find_first_of(" \t") : line.find('"', 1);
  return end == std::string_view::npos ? line.size() : end + (line[0] == '"' ? 1 : 0);
}

}  // namespace

ProcessArguments::ProcessArguments(Rule rule) {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (arguments != nullptr) {
    for (int i = 0; i < (rule == Rule::c_run_time ? count : std::min(count, 1)); ++i) {
      texts_.push_back(utf8_of(arguments[i]));
    }
    ::LocalFree(arguments);
  }
  if (rule == Rule::command_tail && !texts_.empty()) {
    const std::string line = utf8_of(::GetCommandLineW());
    split_command_tail(std::string_view(line).substr(after_program_name(line)), *this);
  }
  if (texts_.empty()) {
    texts_.emplace_back();
  }
  for (std::string& text : texts_) {
    pointers_.push_back(text.data());
  }
  pointers_.push_back(nullptr);
}

std::optional<std::string> environment_value(const wchar_t* name) {
  const DWORD room = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (room == 0) {
    return std::nullopt;
  }
  std::wstring value(room, L'\0');
  const DWORD length = ::GetEnvironmentVariableW(name, value.data(), room);
  // On success the length leaves out the terminating null, so it is below room; a value that grew
  // between the two calls gives more.
  if (length >= room) {
    return std::nullopt;
  }
  value.resize(length);
  return utf8_of(value);
}

}  // namespace tav::windows
