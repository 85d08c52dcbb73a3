// The DOS interrupt services the monitor uses to find a multitasker and give its idle
// time back. The DOS platform calls the real interrupts; elsewhere there are none
// (a null InterruptServices), and tests simulate them.
#pragma once

#include <cstdint>

namespace tav {

/// The general registers an interrupt call takes and gives back.
struct Registers {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
};

class InterruptServices {
 public:
  virtual ~InterruptServices() = default;
  /// Calls software interrupt `number` with `in`; the registers it returned.
  virtual Registers call_interrupt(std::uint8_t number, const Registers& in) = 0;
  /// The OS/2 virtual DOS machine's idle call: AX 1, DX 0, interrupts enabled, then a
  /// halt followed directly by the bytes 35h CAh. Not an interrupt, so its own call.
  virtual void os2_idle_call() = 0;
};

}  // namespace tav
