// Waiting some milliseconds on DOS: the BIOS wait (INT 15h 86h, microseconds), kept to
// the BIOS tick count at 0040:006Ch, which also serves where a BIOS or multitasker
// refuses the wait.
#pragma once

#include <cstdint>

#include "core/pause.h"

namespace tav::dos {

/// Returns after about `milliseconds`. The waits are set against the tick count, so
/// that many short ones take as long as they add up to, to within a tick (55 ms): a
/// wait the clock has already served, because earlier ones ran long, returns at once.
void wait_milliseconds(std::uint32_t milliseconds);

class DosPause : public Pause {
 public:
  void pause(std::uint32_t milliseconds) override { wait_milliseconds(milliseconds); }
};

}  // namespace tav::dos
