#include "platform/dos/interrupt_vector.h"

namespace tav::dos {

FarAddress interrupt_vector(std::uint8_t number) {
  FarAddress address;
  // DOS answers in ES:BX; ES must hold the program's segment again afterwards.
  asm volatile(
      "pushw %%es\n\t"
      "int $0x21\n\t"
      "movw %%es, %[segment]\n\t"
      "popw %%es"
      : [segment] "=r"(address.segment), "=b"(address.offset)
      : "a"(std::uint16_t(0x3500 | number))
      : "cc", "memory");
  return address;
}

void set_interrupt_vector(std::uint8_t number, FarAddress handler) {
  // DOS takes the new address in DS:DX.
  asm volatile(
      "pushw %%ds\n\t"
      "movw %[segment], %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      :
      : "a"(std::uint16_t(0x2500 | number)), [segment] "r"(handler.segment), "d"(handler.offset)
      : "cc", "memory");
}

}  // namespace tav::dos
