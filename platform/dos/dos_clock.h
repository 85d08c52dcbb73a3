// The local time from DOS (INT 21h 2Ch).
#pragma once

#include "core/clock.h"

namespace tav::dos {

class DosClock : public Clock {
 public:
  LocalTime local_time() override;
};

}  // namespace tav::dos
