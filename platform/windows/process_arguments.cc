/*
 * Splits the command line into UTF-8 strings with a null-terminated pointer array over them, and
 * reads environment variables as UTF-8.
 */
#include "platform/windows/process_arguments.h"

#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include "platform/windows/wide_text.h"

namespace tav::windows {

ProcessArguments::ProcessArguments() {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (arguments != nullptr) {
    for (int i = 0; i < count; ++i) {
      texts_.push_back(utf8_of(arguments[i]));
    }
    ::LocalFree(arguments);
  }
  if (texts_.empty()) {
    texts_.emplace_back();
  }
  // Pointers are taken only after texts_ has stopped growing: a later push_back could move the
  // strings and leave them dangling.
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
