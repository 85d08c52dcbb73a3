/*
 * Renders one notice as a line of plain text, as a JSON object and as environment variables. Each
 * form converts the name and activity from code page 437 itself, and kind_word gives the JSON and
 * the environment the same event word. A negative duration means unknown: the line and the JSON
 * leave it out, while the environment keeps the variable with an empty value.
 */
#include "web/notify/notice_text.h"

#include "outside/board_snapshot.h"

namespace tav::notify {

// There is no default label, so a compiler that checks enum switches can report a kind added
// later; unhandled, it would read as "test".
std::string_view kind_word(NoticeKind kind) {
  switch (kind) {
    case NoticeKind::log_on:
      return "on";
    case NoticeKind::log_off:
      return "off";
    case NoticeKind::activity:
      return "activity";
    case NoticeKind::test:
      break;
  }
  return "test";
}

std::string duration_text(long seconds) {
  const long hours = seconds / 3600;
  const long minutes = seconds / 60 % 60;
  const long rest = seconds % 60;
  // Shows at most two units: 3725 seconds are 1 hour and 62 % 60 = 2 minutes, "1 h 2 min", and the
  // last 5 seconds are dropped.
  if (hours > 0) {
    return std::to_string(hours) + " h " + std::to_string(minutes) + " min";
  }
  if (minutes > 0) {
    return std::to_string(minutes) + " min " + std::to_string(rest) + " s";
  }
  return std::to_string(rest) + " s";
}

std::string notice_line(const Notice& notice) {
  const std::string node = "Node " + std::to_string(notice.node) + ": ";
  const std::string name = utf8_of_cp437(notice.name);
  const std::string activity = utf8_of_cp437(notice.activity);
  switch (notice.kind) {
    case NoticeKind::log_on:
      return node + name + " logged on" + (activity.empty() ? "" : " (" + activity + ")");
    case NoticeKind::log_off:
      // Zero is a known duration and is shown as "0 s".
      return node + name + " logged off" +
             (notice.duration >= 0 ? " after " + duration_text(notice.duration) : "");
    case NoticeKind::activity:
      return node + name + ": " + activity;
    case NoticeKind::test:
      break;
  }
  return "tavweb test message: the board's notifications reach this target";
}

nlohmann::ordered_json notice_json(const Notice& notice) {
  nlohmann::ordered_json json = {{"event", kind_word(notice.kind)},
                                 {"node", notice.node},
                                 {"name", utf8_of_cp437(notice.name)},
                                 {"activity", utf8_of_cp437(notice.activity)},
                                 {"time", iso8601_local_time(notice.time)}};
  // ordered_json keeps insertion order, so the duration, when known, comes last.
  if (notice.duration >= 0) {
    json["duration"] = notice.duration;
  }
  return json;
}

std::vector<std::pair<std::string, std::string>> notice_environment(const Notice& notice) {
  return {{"TAV_EVENT", std::string(kind_word(notice.kind))},
          {"TAV_NODE", std::to_string(notice.node)},
          {"TAV_NAME", utf8_of_cp437(notice.name)},
          {"TAV_ACTIVITY", utf8_of_cp437(notice.activity)},
          {"TAV_TIME", iso8601_local_time(notice.time)},
          {"TAV_DURATION", notice.duration >= 0 ? std::to_string(notice.duration) : ""}};
}

}  // namespace tav::notify
