// A notification target as the targets file gives it: its kind, its address (a secret
// for a webhook, never shown whole: see `shown`) and the notices it wants.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web/notify/notice.h"

namespace tav::notify {

enum class TargetKind { discord, slack, ntfy, json, exec };

/// "discord", "slack", "ntfy", "json", "exec".
std::string_view kind_name(TargetKind kind);

/// A notice's name and activity in UTF-8, made at the first call that needs them.
class NoticeTexts {
 public:
  explicit NoticeTexts(const Notice& notice) : notice_(notice) {}
  const std::string& name();
  const std::string& activity();

 private:
  const Notice& notice_;
  std::optional<std::string> name_;
  std::optional<std::string> activity_;
};

/// The notices a target wants: log-ons, log-offs, and the activities or names that
/// match one of its patterns.
struct EventChoice {
  bool on = true;
  bool off = true;
  /// `*` any run of characters, `?` one, letter case ignored (ASCII), against the
  /// UTF-8 form of the name and of the activity. Empty: no match notices.
  std::vector<std::string> patterns;

  /// Whether the target wants `notice` (a test notice always), whose texts are
  /// `texts`.
  bool wants(const Notice& notice, NoticeTexts& texts) const;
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
