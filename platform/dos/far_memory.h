// Reading memory outside the program's own segment: the environment block, the BIOS
// data area and interrupt vectors are reached through a segment and an offset.
#pragma once

#include <cstdint>

namespace tav::dos {

/// The byte at `segment`:`offset`.
inline std::uint8_t far_byte(std::uint16_t segment, std::uint16_t offset) {
  std::uint8_t value;
  asm volatile(
      "pushw %%es\n\t"
      "movw %[segment], %%es\n\t"
      "movb %%es:(%%bx), %[value]\n\t"
      "popw %%es"
      : [value] "=q"(value)
      : [segment] "r"(segment), "b"(offset)
      : "memory");
  return value;
}

/// The 16-bit word at `segment`:`offset`.
inline std::uint16_t far_word(std::uint16_t segment, std::uint16_t offset) {
  std::uint16_t value;
  asm volatile(
      "pushw %%es\n\t"
      "movw %[segment], %%es\n\t"
      "movw %%es:(%%bx), %[value]\n\t"
      "popw %%es"
      : [value] "=r"(value)
      : [segment] "r"(segment), "b"(offset)
      : "memory");
  return value;
}

/// The segment the program runs in (its program segment prefix).
inline std::uint16_t own_segment() {
  std::uint16_t segment;
  asm("movw %%ds, %[segment]" : [segment] "=r"(segment));
  return segment;
}

}  // namespace tav::dos
