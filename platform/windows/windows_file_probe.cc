#include "platform/windows/windows_file_probe.h"

#include <windows.h>

#include <string>

#include "platform/windows/wide_text.h"

namespace tav::windows {

FileProbe::State WindowsFileProbe::probe(const char* path, TextSink reason) {
  const FileHandle file = files_.open_read(path);
  if (file != kNoFile) {
    files_.close(file);
    return State::readable;
  }
  const FileFailure failure = files_.last_failure();
  if (failure.not_found) {
    return State::missing;
  }
  reason.assign(failure.reason);
  return State::unreadable;
}

void WindowsFileProbe::find(const char* path, TextSink found) {
  found.assign(path);
  const std::wstring name = long_path(path);
  WIN32_FIND_DATAW entry{};
  const HANDLE search =
      name.empty() ? INVALID_HANDLE_VALUE : ::FindFirstFileW(name.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    return;
  }
  ::FindClose(search);
  const std::string_view given(path);
  const std::size_t directory_end = given.find_last_of("\\/:");
  found.assign(given.substr(0, directory_end == std::string_view::npos ? 0 : directory_end + 1));
  found.append(utf8_of(entry.cFileName));
}

}  // namespace tav::windows
