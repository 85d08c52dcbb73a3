/*
 * Logs each interrupt as text before answering it from the configured fields, so calls that no
 * branch recognises are logged too and get their registers back unchanged.
 */
#include "tests/support/simulated_interrupts.h"

#include <cstdio>

namespace tav {
namespace {

std::string describe(std::uint8_t number, const Registers& in) {
  char text[64];
  std::snprintf(text, sizeof text, "INT %02Xh AX=%04X", number, in.ax);
  std::string call = text;
  const struct {
    const char* name;
    std::uint16_t value;
  } others[] = {{"BX", in.bx}, {"CX", in.cx}, {"DX", in.dx}};
  for (const auto& reg : others) {
    if (reg.value != 0) {
      std::snprintf(text, sizeof text, " %s=%04X", reg.name, reg.value);
      call += text;
    }
  }
  return call;
}

}  // namespace

Registers SimulatedInterrupts::call_interrupt(std::uint8_t number, const Registers& in) {
  calls.push_back(describe(number, in));
  Registers out = in;
  if (number == 0x21 && in.ax == 0x2B01) {
    // Plain DOS rejects the year 4445h; DESQview recognises its signature.
    const bool signature = in.cx == 0x4445 && in.dx == 0x5351;
    // Only AL changes: AX=2B01h comes back as 2B00h when `desqview` is set and CX and DX match,
    // else as 2BFFh.
    out.ax = (in.ax & 0xFF00) | ((desqview && signature) ? 0x00 : 0xFF);
  } else if (number == 0x2F && in.ax == 0x1600) {
    out.ax = (in.ax & 0xFF00) | windows_answer;
  } else if (number == 0x21 && (in.ax >> 8) == 0x30) {
    // The major number goes in AL and the minor in AH: 6 and 22 give 1606h.
    out.ax = std::uint16_t(dos_minor << 8 | dos_major);
  }
  return out;
}

void SimulatedInterrupts::os2_idle_call() {
  calls.push_back("OS/2 idle");
}

}  // namespace tav
