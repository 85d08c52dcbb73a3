// The writers' critical-error handler on DOS: while it is installed, a device or drive
// error (a drive not ready, a write-protected disk, a network share gone) fails the
// DOS call in progress instead of asking "Abort, Retry, Fail?".
#pragma once

#include "core/critical_errors.h"
#include "platform/dos/interrupt_vector.h"

namespace tav::dos {

class DosCriticalErrorHook : public CriticalErrorHook {
 public:
  /// Saves the vector of INT 24h and points it at a handler that answers 3 (fail).
  void install() override;
  /// Puts the saved vector back; nothing when none was saved.
  void restore() override;

 private:
  FarAddress saved_;
};

}  // namespace tav::dos
