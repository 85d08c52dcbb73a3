// Waiting some milliseconds on DOS: the BIOS wait (INT 15h 86h, microseconds), and
// where a BIOS or multitasker refuses it, the BIOS tick count at 0040:006Ch.
#pragma once

#include <cstdint>

#include "core/pause.h"

namespace tav::dos {

/// Returns after about `milliseconds`. On the tick count, short waits are added up
/// and served a tick at a time, so that many of them take as long as they add up to.
void wait_milliseconds(std::uint32_t milliseconds);

class DosPause : public Pause {
 public:
  void pause(std::uint32_t milliseconds) override { wait_milliseconds(milliseconds); }
};

}  // namespace tav::dos
