#include "outside/local_time.h"

namespace tav {

long local_time_of(std::time_t time, std::tm& local) {
  // The Windows C run time has neither localtime_r nor tm_gmtoff: the offset is the
  // local time read back as UTC, less the moment.
  localtime_s(&local, &time);
  return long(_mkgmtime(&local) - time);
}

}  // namespace tav
