// The tool's hook for device and drive errors during its file attempts. On DOS such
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

}  // namespace tav
