#include "platform/dos/dos_clock.h"

#include "platform/dos/interrupt_call.h"

namespace tav::dos {

LocalTime DosClock::local_time() {
  // CH hours, CL minutes, DH seconds.
  CpuRegisters out = dos_call({.ax = 0x2c00});
  return {.hours = out.cx >> 8, .minutes = out.cx & 0xff, .seconds = out.dx >> 8};
}

}  // namespace tav::dos
