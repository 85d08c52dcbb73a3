#include "platform/windows/redirected_input.h"

#include <windows.h>

namespace tav::windows {

std::uint16_t RedirectedInput::read_byte() {
  unsigned char byte = 0;
  DWORD count = 0;
  if (!::ReadFile(input_, &byte, 1, &count, nullptr) || count == 0) {
    ended_ = true;
    return 0;
  }
  return byte;
}

bool RedirectedInput::key_waits() {
  if (ended_) {
    return false;
  }
  if (::GetFileType(input_) != FILE_TYPE_PIPE) {
    return true;  // a file (or NUL) never keeps a read waiting
  }
  // A pipe whose writer closed its end fails the peek (under wine even while bytes
  // are left in it): a read then gives those bytes, or the end, without waiting.
  DWORD waiting = 0;
  return !::PeekNamedPipe(input_, nullptr, 0, nullptr, &waiting, nullptr) || waiting > 0;
}

std::uint16_t RedirectedInput::poll() {
  return key_waits() ? read_byte() : 0;
}

std::uint16_t RedirectedInput::wait() {
  for (;;) {
    if (ended_) {
      ::Sleep(INFINITE);  // no key will come; Ctrl-C or a closed console ends the process
    } else if (const std::uint16_t byte = read_byte()) {
      return byte;  // a zero byte is no key: on to the next
    }
  }
}

}  // namespace tav::windows
