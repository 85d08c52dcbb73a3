#include "platform/dos/dos_interrupts.h"

#include "platform/dos/interrupt_call.h"

namespace tav::dos {
namespace {

template <std::uint8_t Number>
Registers call(const Registers& in) {
  CpuRegisters out = interrupt_call<Number>({.ax = in.ax, .bx = in.bx, .cx = in.cx, .dx = in.dx});
  return {.ax = out.ax, .bx = out.bx, .cx = out.cx, .dx = out.dx};
}

}  // namespace

Registers DosInterruptServices::call_interrupt(std::uint8_t number, const Registers& in) {
  switch (number) {
    case 0x15:
      return call<0x15>(in);
    case 0x21:
      return call<0x21>(in);
    case 0x2f:
      return call<0x2f>(in);
    default:
      return in;
  }
}

void DosInterruptServices::os2_idle_call() {
  // The virtual DOS machine catches the halt, sees the two bytes behind it as its idle
  // call and resumes behind them.
  asm volatile(
      "sti\n\t"
      "hlt\n\t"
      ".byte 0x35, 0xca"
      :
      : "a"(std::uint16_t(1)), "d"(std::uint16_t(0))
      : "memory");
}

}  // namespace tav::dos
