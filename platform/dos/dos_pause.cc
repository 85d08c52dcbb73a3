#include "platform/dos/dos_pause.h"

#include "platform/dos/far_memory.h"
#include "platform/dos/interrupt_call.h"

namespace tav::dos {
namespace {

// The BIOS counts timer ticks (about 18.2 a second, 54.9 ms each) since midnight at
// 0040:006Ch and starts again from 0 after 1800B0h of them.
constexpr std::uint16_t kBiosDataSegment = 0x40;
constexpr std::uint32_t kTicksPerDay = 0x1800B0;
// Longest wait handed to the BIOS at once, so that the microseconds fit 32 bits.
constexpr std::uint32_t kLongestBiosWait = 60000;

/// The tick count as two word reads, between which the timer interrupt may change it.
std::uint32_t read_tick_count() {
  return far_word(kBiosDataSegment, 0x6c) | (std::uint32_t(far_word(kBiosDataSegment, 0x6e)) << 16);
}

std::uint32_t bios_ticks() {
  // Read until two reads agree, so that a count changed between the words is not used.
  std::uint32_t ticks = read_tick_count();
  for (std::uint32_t again = read_tick_count(); again != ticks; again = read_tick_count()) {
    ticks = again;
  }
  return ticks;
}

constexpr std::uint32_t kMillisecondsPerTick = 55;

// Milliseconds waited for but not yet served by a whole tick. A tick is far longer than
// the monitor's 1 ms pauses, so they are added up here: 55 of them cost one tick, not
// 55 ticks.
std::uint32_t owed_milliseconds = 0;

void wait_ticks(std::uint32_t milliseconds) {
  owed_milliseconds += milliseconds;
  const std::uint32_t ticks = owed_milliseconds / kMillisecondsPerTick;
  owed_milliseconds %= kMillisecondsPerTick;
  const std::uint32_t start = bios_ticks();
  for (;;) {
    std::uint32_t now = bios_ticks();
    std::uint32_t elapsed = now >= start ? now - start : now + kTicksPerDay - start;
    if (elapsed >= ticks) {
      return;
    }
  }
}

/// INT 15h 86h waits CX:DX microseconds; carry when the BIOS cannot (or a wait is busy).
bool bios_wait(std::uint32_t milliseconds) {
  const std::uint32_t microseconds = milliseconds * 1000;
  CpuRegisters out = interrupt_call<0x15>({.ax = 0x8600,
                                           .cx = std::uint16_t(microseconds >> 16),
                                           .dx = std::uint16_t(microseconds & 0xffff)});
  return !out.carry;
}

}  // namespace

void wait_milliseconds(std::uint32_t milliseconds) {
  while (milliseconds > 0) {
    const std::uint32_t part = milliseconds < kLongestBiosWait ? milliseconds : kLongestBiosWait;
    if (!bios_wait(part)) {
      wait_ticks(part);
    }
    milliseconds -= part;
  }
}

}  // namespace tav::dos
