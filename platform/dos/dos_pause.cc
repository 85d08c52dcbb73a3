#include "platform/dos/dos_pause.h"

#include "platform/dos/far_memory.h"
#include "platform/dos/interrupt_call.h"

namespace tav::dos {
namespace {

// The BIOS counts timer ticks (65536 periods of the 1,193,182 Hz timer, 54,925 us each)
// since midnight at 0040:006Ch and starts again from 0 after 1800B0h of them.
constexpr std::uint16_t kBiosDataSegment = 0x40;
constexpr std::uint32_t kTicksPerDay = 0x1800B0;
constexpr std::int32_t kMicrosecondsPerTick = 54925;
// Longest wait handed to the BIOS at once, so that the microseconds fit 32 bits.
constexpr std::uint32_t kLongestBiosWait = 60000;
// Further behind the clock than this (a slow disk, a busy multitasker) the waits start
// afresh from now instead of making the time up.
constexpr std::int32_t kLongestCatchUpUs = 1000000;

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

/// The waits kept to the clock. A BIOS wait of 1 ms takes longer (under DOSBox about
/// 2 ms), so a thousand of them would take seconds; here every wait asked for is set
/// against the tick count, and a wait the clock has already served (because earlier
/// ones ran long) returns at once. Over many waits their sum matches the clock to
/// within a tick.
struct ClockKeeper {
  bool started = false;
  std::uint32_t last_ticks = 0;
  /// The waits asked for, less the time the clock says passed: above 0, time still to
  /// wait; below 0, time already served.
  std::int32_t ahead_us = 0;

  /// Takes the ticks since the last look off what is owed.
  void look_at_clock() {
    const std::uint32_t now = bios_ticks();
    if (!started) {
      started = true;
      last_ticks = now;
      return;
    }
    std::uint32_t ticks = now >= last_ticks ? now - last_ticks : now + kTicksPerDay - last_ticks;
    last_ticks = now;
    // Bounded, so that the product fits; far behind is started afresh below anyway.
    constexpr std::uint32_t kMostTicks = 2 * kLongestCatchUpUs / kMicrosecondsPerTick;
    ticks = ticks < kMostTicks ? ticks : kMostTicks;
    ahead_us -= std::int32_t(ticks) * kMicrosecondsPerTick;
    if (ahead_us < -kLongestCatchUpUs) {
      ahead_us = 0;
    }
  }
};
ClockKeeper clock_keeper;

/// INT 15h 86h waits CX:DX microseconds; carry when the BIOS cannot (or a wait is busy).
bool bios_wait(std::uint32_t microseconds) {
  CpuRegisters out = interrupt_call<0x15>({.ax = 0x8600,
                                           .cx = std::uint16_t(microseconds >> 16),
                                           .dx = std::uint16_t(microseconds & 0xffff)});
  return !out.carry;
}

/// Where the BIOS refuses to wait: the tick count, watched until it changes.
void wait_for_next_tick() {
  const std::uint32_t start = bios_ticks();
  while (bios_ticks() == start) {
  }
}

/// One wait of at most kLongestBiosWait milliseconds.
void wait_part(std::uint32_t milliseconds) {
  clock_keeper.look_at_clock();
  clock_keeper.ahead_us += std::int32_t(milliseconds * 1000);
  if (clock_keeper.ahead_us <= 0) {
    return;  // the clock has served this time already
  }
  const std::uint32_t owed = std::uint32_t(clock_keeper.ahead_us);
  if (bios_wait(owed < milliseconds * 1000 ? owed : milliseconds * 1000)) {
    return;
  }
  while (clock_keeper.ahead_us > 0) {
    wait_for_next_tick();
    clock_keeper.look_at_clock();
  }
}

}  // namespace

void wait_milliseconds(std::uint32_t milliseconds) {
  while (milliseconds > 0) {
    const std::uint32_t part = milliseconds < kLongestBiosWait ? milliseconds : kLongestBiosWait;
    wait_part(part);
    milliseconds -= part;
  }
}

}  // namespace tav::dos
