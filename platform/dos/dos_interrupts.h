// The interrupt services of the monitor's multitasker detection and idle release,
// for real: INT 15h, 21h and 2Fh, and the OS/2 idle call.
#pragma once

#include "core/interrupt_services.h"

namespace tav::dos {

class DosInterruptServices : public InterruptServices {
 public:
  /// Calls INT 15h, 21h or 2Fh; any other number is not called, and `in` comes back.
  Registers call_interrupt(std::uint8_t number, const Registers& in) override;
  void os2_idle_call() override;
};

}  // namespace tav::dos
