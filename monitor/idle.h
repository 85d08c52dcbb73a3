// Finding the DOS multitasker the monitor runs under, and handing the rest of each
// loop pass's time slice back to it in its own way. Without interrupt services (POSIX)
// the kind is none and releasing does nothing: the loop's pause already blocks.
#pragma once

#include <cstdint>

#include "core/interrupt_services.h"

namespace tav {

enum class MultitaskerKind : std::uint16_t {
  none = 0,
  desqview = 1,
  windows_enhanced = 2,
  os2_20 = 3,
  os2_21_or_later = 4,
};

class IdleRelease {
 public:
  /// `interrupts` may be null: no services, no multitasker.
  explicit IdleRelease(InterruptServices* interrupts) : interrupts_(interrupts) {}

  /// Sets multitasker_kind(): the detectors run for kinds 1 to 4, the first hit wins.
  void detect_multitasker();
  /// Gives the rest of the time slice back to the detected multitasker.
  void release_time_slice();

  MultitaskerKind multitasker_kind() const { return multitasker_kind_; }

 private:
  InterruptServices* interrupts_;
  MultitaskerKind multitasker_kind_ = MultitaskerKind::none;
};

}  // namespace tav
