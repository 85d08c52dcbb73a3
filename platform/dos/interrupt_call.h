// Calls of DOS and BIOS software interrupts from C++: the general registers in and
// out, and the carry flag, through which DOS reports a failed call. Every pointer the
// program passes in DX, SI or DI lies in its one segment, which DS and ES already
// hold.
#pragma once

#include <cstdint>

namespace tav::dos {

struct CpuRegisters {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  std::uint16_t si = 0;
  std::uint16_t di = 0;
  bool carry = false;  ///< set by DOS when the call failed; AX then holds the error
};

/// Calls software interrupt `Number` with `in`; the registers it returned. BP is kept,
/// as some BIOS services change it.
template <std::uint8_t Number>
inline CpuRegisters interrupt_call(CpuRegisters in) {
  CpuRegisters out = in;
  std::uint8_t carry = 0;
  asm volatile(
      "pushl %%ebp\n\t"
      "int %[number]\n\t"
      "popl %%ebp\n\t"
      "setc %[carry]"
      : "+a"(out.ax), "+b"(out.bx), "+c"(out.cx), "+d"(out.dx), "+S"(out.si),
        "+D"(out.di), [carry] "=qm"(carry)
      : [number] "i"(Number)
      : "cc", "memory");
  out.carry = carry != 0;
  return out;
}

/// INT 21h, the DOS services.
inline CpuRegisters dos_call(CpuRegisters in) {
  return interrupt_call<0x21>(in);
}

/// Ends the program with `status` as its ERRORLEVEL.
[[noreturn]] inline void dos_exit(int status) {
  asm volatile("int $0x21" : : "a"(std::uint16_t(0x4c00 | (status & 0xff))) : "memory");
  __builtin_unreachable();
}

}  // namespace tav::dos
