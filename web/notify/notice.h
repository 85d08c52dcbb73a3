// A notice: one thing that happened on the board that a notification target may be
// told, as the refreshes of tavweb found it. Texts are code page 437 as the board
// files hold them, and come from callers: every form that leaves the machine treats
// them as hostile text.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace tav::notify {

enum class NoticeKind {
  log_on,    ///< a call began
  log_off,   ///< a call ended
  activity,  ///< a node's activity or name changed (a candidate for a target's patterns)
  test,      ///< the message of --notify-test
};

/// The word for `kind` in the JSON and the environment: "on", "off", "activity", "test".
std::string_view kind_word(NoticeKind kind);

struct Notice {
  NoticeKind kind = NoticeKind::log_on;
  int node = 0;
  std::string name;      ///< the caller's name, code page 437
  std::string activity;  ///< what the node is doing, code page 437
  long duration = -1;    ///< seconds of the call that ended; -1 when not known
  std::time_t time = 0;  ///< when the refresh saw it
};

}  // namespace tav::notify
