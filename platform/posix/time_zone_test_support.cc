// The tests' time zone on POSIX: the TZ variable, read again by tzset.
#include <cstdlib>
#include <ctime>

#include "tests/support/time_zone.h"

namespace tav {

void set_time_zone(const char* zone) {
  if (zone != nullptr) {
    ::setenv("TZ", zone, 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

}  // namespace tav
