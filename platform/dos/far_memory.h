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

/// Stores `value` at `segment`:`offset`.
inline void set_far_byte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  asm volatile(
      "pushw %%es\n\t"
      "movw %[segment], %%es\n\t"
      "movb %[value], %%es:(%%bx)\n\t"
      "popw %%es"
      :
      : [segment] "r"(segment), "b"(offset), [value] "q"(value)
      : "memory");
}

/// Stores `value` at `segment`:`offset`.
inline void set_far_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  asm volatile(
      "pushw %%es\n\t"
      "movw %[segment], %%es\n\t"
      "movw %[value], %%es:(%%bx)\n\t"
      "popw %%es"
      :
      : [segment] "r"(segment), "b"(offset), [value] "r"(value)
      : "memory");
}

/// The offset of the first byte `value` among the `count` bytes at `segment`:`offset`;
/// offset + count when there is none. One string instruction looks at them all.
inline std::uint16_t find_far_byte(std::uint16_t segment, std::uint16_t offset, std::uint16_t count,
                                   std::uint8_t value) {
  std::uint32_t at = offset;
  std::uint32_t left = count;
  std::uint8_t found = 0;
  if (count != 0) {
    asm volatile(
        "pushw %%es\n\t"
        "movw %[segment], %%es\n\t"
        "cld\n\t"
        "repne scasb\n\t"
        "sete %[found]\n\t"
        "popw %%es"
        : "+D"(at), "+c"(left), [found] "=qm"(found)
        : [segment] "r"(segment), "a"(value)
        : "cc", "memory");
  }
  return found != 0 ? std::uint16_t(at - 1) : std::uint16_t(offset + count);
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
