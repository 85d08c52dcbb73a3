// The detectors and releasers of the DOS multitaskers the monitor knows, as two tables
// in the order of the multitaskers' kinds, and the IdleRelease that runs them.
#include "monitor/idle.h"

#include <array>

namespace tav {
namespace {

constexpr std::uint8_t kDosInterrupt = 0x21;
constexpr std::uint8_t kMultiplexInterrupt = 0x2F;
constexpr std::uint8_t kSystemInterrupt = 0x15;

constexpr std::uint8_t low_byte(std::uint16_t word) {
  return std::uint8_t(word & 0xFF);
}
constexpr std::uint8_t high_byte(std::uint16_t word) {
  return std::uint8_t(word >> 8);
}

Registers with_ax(std::uint16_t ax) {
  Registers in;
  in.ax = ax;
  return in;
}

/// DESQview answers the DOS set-date call with the date "DESQ" instead of rejecting it
/// as invalid (AL FFh).
bool desqview_present(InterruptServices& interrupts) {
  Registers in = with_ax(0x2B01);
  in.cx = 0x4445;  // "DE"
  in.dx = 0x5351;  // "SQ"
  return low_byte(interrupts.call_interrupt(kDosInterrupt, in).ax) != 0xFF;
}

/// Windows in enhanced mode answers the multiplex installation check with its major
/// version; the other answers mean no Windows or one without time-slice release.
bool windows_enhanced_present(InterruptServices& interrupts) {
  const std::uint8_t answer =
      low_byte(interrupts.call_interrupt(kMultiplexInterrupt, with_ax(0x1600)).ax);
  return answer != 0x00 && answer != 0x80 && answer != 0x01 && answer != 0x02;
}

/// OS/2's virtual DOS machine reports DOS version 20 (2.0) or more; the minor version
/// tells 2.0 (below 10) from 2.1 and later.
bool os2_version(InterruptServices& interrupts, std::uint8_t& minor) {
  const Registers out = interrupts.call_interrupt(kDosInterrupt, with_ax(0x3000));
  minor = high_byte(out.ax);
  return low_byte(out.ax) >= 20;
}

bool os2_20_present(InterruptServices& interrupts) {
  std::uint8_t minor = 0;
  return os2_version(interrupts, minor) && minor < 10;
}

bool os2_21_present(InterruptServices& interrupts) {
  std::uint8_t minor = 0;
  return os2_version(interrupts, minor) && minor >= 10;
}

void release_nothing(InterruptServices&) {}

/// Onto DESQview's stack, give up the time slice, back again.
void release_to_desqview(InterruptServices& interrupts) {
  interrupts.call_interrupt(kSystemInterrupt, with_ax(0x101A));
  interrupts.call_interrupt(kSystemInterrupt, with_ax(0x1000));
  interrupts.call_interrupt(kSystemInterrupt, with_ax(0x1025));
}

void release_through_multiplex(InterruptServices& interrupts) {
  interrupts.call_interrupt(kMultiplexInterrupt, with_ax(0x1680));
}

void release_to_os2(InterruptServices& interrupts) {
  interrupts.os2_idle_call();
}

using Detector = bool (*)(InterruptServices&);
using Releaser = void (*)(InterruptServices&);

/// The detectors of kinds 1 to 4 in the order they run: kDetectors[kind - 1].
constexpr std::array<Detector, 4> kDetectors = {
    desqview_present,
    windows_enhanced_present,
    os2_20_present,
    os2_21_present,
};
/// The releasers of every kind, none included: kReleasers[kind].
constexpr std::array<Releaser, 5> kReleasers = {
    release_nothing,           release_to_desqview, release_through_multiplex,
    release_through_multiplex, release_to_os2,
};

}  // namespace

void IdleRelease::detect_multitasker() {
  multitasker_kind_ = MultitaskerKind::none;
  if (interrupts_ == nullptr) {
    return;
  }
  for (std::size_t i = 0; i < kDetectors.size(); ++i) {
    if (kDetectors[i](*interrupts_)) {
      multitasker_kind_ = MultitaskerKind(i + 1);
      return;
    }
  }
}

void IdleRelease::release_time_slice() {
  if (interrupts_ == nullptr) {
    return;
  }
  kReleasers[std::uint16_t(multitasker_kind_)](*interrupts_);
}

}  // namespace tav
