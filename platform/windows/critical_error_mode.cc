/*
 * Adds one flag to the process's error mode; SetErrorMode tells the old mode only by setting
 * another, hence two calls.
 */
#include "platform/windows/critical_error_mode.h"

#include <windows.h>

namespace tav::windows {

void CriticalErrorMode::install() {
  mode_ = ::SetErrorMode(SEM_FAILCRITICALERRORS);
  ::SetErrorMode(mode_ | SEM_FAILCRITICALERRORS);
  saved_ = true;
}

void CriticalErrorMode::restore() {
  if (saved_) {
    ::SetErrorMode(mode_);
    saved_ = false;
  }
}

}  // namespace tav::windows
