/*
 * Splits the system time into local hours, minutes and seconds, or gives a default LocalTime if
 * conversion fails.
 */
#include "platform/posix/posix_clock.h"

#include <ctime>

namespace tav::posix {

LocalTime PosixClock::local_time() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (::localtime_r(&now, &parts) == nullptr) {
    return {};
  }
  return {parts.tm_hour, parts.tm_min, parts.tm_sec};
}

}  // namespace tav::posix
