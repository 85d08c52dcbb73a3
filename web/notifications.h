// tavweb's notifications (--notify FILE) as its run sees them, where the platform
// sends them: a targets file read and judged, a test message for each target, and the
// listener that tells the targets every refresh's call events. The POSIX platform's
// are web/notify/'s; a platform without them offers none, and its tavweb takes no
// --notify.
#pragma once

#include <string>

#include "web/board_listeners.h"

namespace tav::web {

class Notifications {
 public:
  virtual ~Notifications() = default;
  /// Reads and judges the targets file at `path`: false, after a line on standard
  /// error for each of its mistakes, when it has any.
  virtual bool read_targets(const std::string& path) = 0;
  /// Sends each target read one test message and says what each answered: 0 when
  /// every one took it, 1 otherwise (the exit status of --notify-test).
  virtual int send_test_messages() = 0;
  /// Starts the senders of the targets read, named on standard error: the listener
  /// that tells them each refresh's call events, which lives as long as this.
  virtual BoardListener& start() = 0;
};

}  // namespace tav::web
