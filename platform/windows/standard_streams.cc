#include "platform/windows/standard_streams.h"

#include <windows.h>

#include <string>

#include "core/input_text.h"
#include "core/terminal_output.h"
#include "platform/windows/wide_text.h"

namespace tav::windows {
namespace {

bool write_bytes(HANDLE handle, std::string_view text) {
  std::string bytes;
  for (char c : text) {
    if (c == '\n') {
      bytes += '\r';
    }
    bytes += c;
  }
  std::size_t done = 0;
  // WriteFile may take only part of the bytes, so each round goes on from done. Zero bytes written
  // counts as a failure, or the loop could spin without end.
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data() + done, DWORD(bytes.size() - done), &written, nullptr) ||
        written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

bool write_console(HANDLE handle, const std::wstring& wide) {
  DWORD written = 0;
  return ::WriteConsoleW(handle, wide.data(), DWORD(wide.size()), &written, nullptr) != 0 &&
         written == wide.size();
}

HANDLE standard_handle(unsigned long which) {
  const HANDLE handle = ::GetStdHandle(which);
  return handle != nullptr ? handle : INVALID_HANDLE_VALUE;
}

}  // namespace

// GetConsoleMode succeeds only on a console handle, so its success is the test; the mode itself is
// not used.
bool is_console(void* handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

bool write_standard(unsigned long which, std::string_view text) {
  const HANDLE handle = standard_handle(which);
  if (!is_console(handle)) {
    return write_bytes(handle, text);
  }
  return write_console(handle, console_text_of_cp437(text));
}

bool write_standard_utf8(unsigned long which, std::string_view text) {
  const HANDLE handle = standard_handle(which);
  return is_console(handle) ? write_console(handle, wide_of(text)) : write_bytes(handle, text);
}

void StandardStreams::write_output(std::string_view text) {
  write_standard(STD_OUTPUT_HANDLE, text);
}

void StandardStreams::write_error(std::string_view text) {
  write_standard(STD_ERROR_HANDLE, text);
}

}  // namespace tav::windows
