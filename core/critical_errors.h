// The writers' hook for device and drive errors during their file attempts. On DOS such
// an error would stop the run with an "Abort, Retry, Fail?" question; while the hook
// is installed it fails the call instead, so the attempt counts as a failed open.
// Where the platform reports such errors as failed calls anyway, installing it does
// nothing.
#pragma once

namespace tav {

class CriticalErrorHook {
 public:
  virtual ~CriticalErrorHook() = default;
  /// Saves the handler in force and puts the tool's own in its place.
  virtual void install() = 0;
  /// Puts back the handler saved by install(); nothing when none was saved.
  virtual void restore() = 0;
};

/// Keeps a critical-error hook installed for as long as it lives.
class InstalledCriticalErrorHook {
 public:
  explicit InstalledCriticalErrorHook(CriticalErrorHook& hook) : hook_(hook) { hook_.install(); }
  ~InstalledCriticalErrorHook() { hook_.restore(); }
  InstalledCriticalErrorHook(const InstalledCriticalErrorHook&) = delete;
  InstalledCriticalErrorHook& operator=(const InstalledCriticalErrorHook&) = delete;

 private:
  CriticalErrorHook& hook_;
};

}  // namespace tav
