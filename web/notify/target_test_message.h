// `tavweb --notify FILE --notify-test`: one test message to each target, all at once,
// and one line for each saying what it answered, so that a sysop sees a mistyped
// address, a refused token or a command that fails before the board needs them.
#pragma once

#include <vector>

#include "web/notify/notify_log.h"
#include "web/notify/target.h"

namespace tav::notify {

/// Sends each of `targets` a test message (one try each, no retry), saying through
/// `log` what each answered: 0 when every one took it, 1 otherwise.
int send_test_messages(const std::vector<Target>& targets, NotifyLog& log);

}  // namespace tav::notify
