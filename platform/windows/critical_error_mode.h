// The writers' critical-error hook on Windows: SetErrorMode(SEM_FAILCRITICALERRORS)
// stands where the INT 24h handler stands on DOS. While it is installed, a drive that
// is not ready (an empty card reader, a share gone) fails the call that met it
// instead of showing a message box that stops the node until somebody answers it.
#pragma once

#include "core/critical_errors.h"

namespace tav::windows {

class CriticalErrorMode : public CriticalErrorHook {
 public:
  /// Saves the process's error mode and adds SEM_FAILCRITICALERRORS to it.
  void install() override;
  /// Puts the saved error mode back; nothing when none was saved.
  void restore() override;

 private:
  bool saved_ = false;
  unsigned int mode_ = 0;
};

}  // namespace tav::windows
