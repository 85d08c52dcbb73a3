// The local wall clock and the pause on Windows.
#pragma once

#include "core/clock.h"
#include "core/pause.h"

namespace tav::windows {

class WindowsClock : public Clock {
 public:
  LocalTime local_time() override;
};

/// Sleeps for the time asked.
class SleepingPause : public Pause {
 public:
  void pause(std::uint32_t milliseconds) override;
};

/// Milliseconds of a clock that only goes forward, from some start.
std::uint64_t monotonic_milliseconds();

}  // namespace tav::windows
