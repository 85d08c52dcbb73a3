// A notification target as the targets file gives it: its kind, its address (a secret
// for a webhook, never shown whole: see `shown`) and the notices it wants.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "web/notify/notice.h"

namespace tav::notify {

enum class TargetKind { discord, slack, ntfy, json, exec };

/// "discord", "slack", "ntfy", "json", "exec".
std::string_view kind_name(TargetKind kind);

/// The notices a target wants: log-ons, log-offs, and the activities or names that
/// match one of its patterns.
struct EventChoice {
  bool on = true;
  bool off = true;
  /// `*` any run of characters, `?` one, letter case ignored (ASCII), against the
  /// UTF-8 form of the name and of the activity. Empty: no match notices.
  std::vector<std::string> patterns;

  /// Whether the target wants `notice` (a test notice always), whose name and
  /// activity are `name` and `activity` in UTF-8.
  bool wants(const Notice& notice, std::string_view name, std::string_view activity) const;
};

/// True when UTF-8 `text` matches `pattern` as EventChoice says.
bool matches_pattern(std::string_view pattern, std::string_view text);

struct Target {
  TargetKind kind = TargetKind::json;
  std::string address;  ///< the URL with its token, or the command's path
  std::string shown;    ///< what a message may show of it: "https://host/…" or the path
  EventChoice events;
  int line = 0;  ///< its line in the targets file
};

}  // namespace tav::notify
