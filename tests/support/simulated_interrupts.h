// A machine's interrupt services simulated for tests: it answers the multitasker
// checks as plain DOS, DESQview, Windows or OS/2 would, as configured, and keeps a log
// of every call made, in order, for tests to read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/interrupt_services.h"

namespace tav {

class SimulatedInterrupts : public InterruptServices {
 public:
  /// DESQview takes the set-date call with the date "DESQ" (AL 00h instead of FFh).
  bool desqview = false;
  /// AL after INT 2Fh AX=1600h; 00h is plain DOS, which leaves AL as it was.
  std::uint8_t windows_answer = 0x00;
  /// What the DOS get-version call reports; OS/2 reports 20 and up.
  std::uint8_t dos_major = 6;
  std::uint8_t dos_minor = 22;

  /// Every call, e.g. "INT 21h AX=2B01 CX=4445 DX=5351" (registers other than AX only
  /// when not zero) or "OS/2 idle".
  std::vector<std::string> calls;

  Registers call_interrupt(std::uint8_t number, const Registers& in) override;
  void os2_idle_call() override;
};

}  // namespace tav
