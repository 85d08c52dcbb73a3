#include "platform/windows/redirected_input.h"

#include <windows.h>

namespace tav::windows {
namespace {

constexpr std::uint16_t kEnter = 13;

}  // namespace

std::uint16_t RedirectedInput::read_byte() {
  unsigned char byte = 0;
  DWORD count = 0;
  if (!::ReadFile(input_, &byte, 1, &count, nullptr) || count == 0) {
    ended_ = true;
    return kEnter;
  }
  return byte;
}

bool RedirectedInput::key_waits() {
  if (ended_ || ::GetFileType(input_) != FILE_TYPE_PIPE) {
    return true;  // a file (or NUL) never keeps a read waiting
  }
  DWORD waiting = 0;
  if (!::PeekNamedPipe(input_, nullptr, 0, nullptr, &waiting, nullptr)) {
    ended_ = true;  // the writer closed its end
  }
  return ended_ || waiting > 0;
}

std::uint16_t RedirectedInput::poll() {
  if (!key_waits()) {
    return 0;
  }
  return ended_ ? kEnter : read_byte();
}

std::uint16_t RedirectedInput::wait() {
  return ended_ ? kEnter : read_byte();
}

}  // namespace tav::windows
