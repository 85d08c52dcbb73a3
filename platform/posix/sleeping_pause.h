// A pause on POSIX: the process sleeps for the time asked, resuming the sleep when a
// signal cuts it short.
#pragma once

#include "core/pause.h"

namespace tav::posix {

class SleepingPause : public Pause {
 public:
  void pause(std::uint32_t milliseconds) override;
};

}  // namespace tav::posix
