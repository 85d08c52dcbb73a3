/*
 * Sleeps with nanosleep, which leaves the unslept rest in `left`, so an interrupted pause goes on
 * from there.
 */
#include "platform/posix/sleeping_pause.h"

#include <cerrno>
#include <ctime>

namespace tav::posix {

void SleepingPause::pause(std::uint32_t milliseconds) {
  timespec left{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace tav::posix
