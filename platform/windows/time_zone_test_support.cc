// The tests' time zone on Windows: the C run time's TZ variable, read again by _tzset
// (an empty TZ is the system's own zone).
#include <cstdlib>
#include <ctime>

#include "tests/support/time_zone.h"

namespace tav {

void set_time_zone(const char* zone) {
  ::_putenv_s("TZ", zone != nullptr ? zone : "");
  ::_tzset();
}

}  // namespace tav
