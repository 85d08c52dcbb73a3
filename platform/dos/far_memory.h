// Reading memory outside the program's own segment: the environment block, the BIOS
// data area, interrupt vectors and the memory above the program are reached through a
// segment and an offset.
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

/// Copies `count` bytes from `segment`:`offset` to `to` in the program's segment.
/// The registers are given 32 bits wide, as the compiler's 16-bit code may address
/// through ESI and EDI.
inline void copy_from_far(std::uint16_t segment, std::uint16_t offset, char* to,
                          std::uint16_t count) {
  std::uint32_t from = offset;
  auto into = std::uint32_t(reinterpret_cast<std::uintptr_t>(to));
  std::uint32_t left = count;
  asm volatile(
      "pushw %%ds\n\t"
      "movw %[segment], %%ds\n\t"
      "rep movsb\n\t"
      "popw %%ds"
      : "+S"(from), "+D"(into), "+c"(left)
      : [segment] "r"(segment)
      : "memory");
}

/// The segment the program runs in (its program segment prefix).
inline std::uint16_t own_segment() {
  std::uint16_t segment;
  asm("movw %%ds, %[segment]" : [segment] "=r"(segment));
  return segment;
}

}  // namespace tav::dos
