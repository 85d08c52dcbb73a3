#include "platform/dos/keyboard.h"

#include "platform/dos/interrupt_call.h"
#include "platform/dos/standard_streams.h"

namespace tav::dos {
bool bios_key_waiting() {
  // INT 16h 01h clears the zero flag when a key waits (and shows it in AX without
  // taking it from the buffer).
  std::uint16_t ax = 0x0100;
  std::uint8_t none_waiting;
  asm volatile(
      "int $0x16\n\t"
      "setz %[none]"
      : "+a"(ax), [none] "=qm"(none_waiting)
      :
      : "cc", "memory");
  return none_waiting == 0;
}

BiosKey bios_read_key() {
  // INT 16h 00h: the scan code in AH, the character in AL; AL 0 or E0h marks an
  // extended key (E0h: one of the separate cursor keys of an enhanced keyboard).
  CpuRegisters key = interrupt_call<0x16>({.ax = 0x0000});
  const std::uint8_t character = key.ax & 0xff;
  const std::uint8_t scan = key.ax >> 8;
  if ((character == 0 || character == 0xe0) && scan != 0) {
    return {std::uint16_t(scan << 8), true};
  }
  return {character, false};
}

std::uint16_t RedirectedInput::poll() {
  if (ended_) {
    return 0;
  }
  switch (standard_input_state()) {
    case InputState::waiting:
      return 0;
    case InputState::ready: {
      // A zero byte reads as no key, like a poll with none waiting.
      const int byte = read_standard_input_byte();
      if (byte >= 0) {
        return std::uint16_t(byte);
      }
      break;
    }
    case InputState::ended:
      break;
  }
  ended_ = true;
  return 0;
}

}  // namespace tav::dos
