// The local wall clock, as an interface so that tests can run on virtual time.
#pragma once

namespace tav {

struct LocalTime {
  int hours = 0;    ///< 0-23
  int minutes = 0;  ///< 0-59
  int seconds = 0;  ///< 0-59
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime local_time() = 0;
};

}  // namespace tav
