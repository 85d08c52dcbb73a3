/*
 * Takes the local fields and the offset from one localtime_r call.
 */
#include "outside/local_time.h"

namespace tav {

long local_time_of(std::time_t time, std::tm& local) {
  localtime_r(&time, &local);
  return local.tm_gmtoff;
}

}  // namespace tav
