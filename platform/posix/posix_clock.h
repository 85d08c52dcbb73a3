// The local wall clock on POSIX, as the monitor's clock field shows it.
#pragma once

#include "core/clock.h"

namespace tav::posix {

class PosixClock : public Clock {
 public:
  /// The local time of day, in the time zone of the environment (TZ).
  LocalTime local_time() override;
};

}  // namespace tav::posix
