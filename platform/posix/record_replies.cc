/*
 * Turns a request path into JSON: the word between prefix and suffix picks a day or the latest
 * calls, and a reader opened on the record for this one request fetches them.
 */
#include "platform/posix/record_replies.h"

#include <ctime>

#include "history/record_json.h"

namespace tav::posix {
namespace {

constexpr std::string_view kPrefix = "/history/";
constexpr std::string_view kJson = ".json";

}  // namespace

std::optional<web::Reply> RecordReplies::reply(std::string_view path) {
  if (!path.starts_with(kPrefix) || !path.ends_with(kJson)) {
    return std::nullopt;
  }
  // The prefix ends in "/" and the suffix begins with ".", so they cannot overlap: a path that
  // passed both tests has at least 9 + 5 = 14 characters and the length cannot wrap.
  // "/history/.json" gives an empty word.
  const std::string_view what =
      path.substr(kPrefix.size(), path.size() - kPrefix.size() - kJson.size());
  // Still empty after the tests below only for "last", which picks the list of calls.
  std::optional<history::LocalDay> day;
  if (what == "today") {
    day = history::local_day_of(std::time(nullptr));
  } else if (what != "last") {
    day = history::local_day_named(what);
    if (!day) {
      return std::nullopt;
    }
  }
  try {
    history::RecordReader record(path_);
    nlohmann::ordered_json json;
    if (day) {
      json = history::day_json(record, *day);
    } else {
      json = {{"calls", nlohmann::ordered_json::array()}};
      for (const history::CallRow& call : record.last_calls({}, kLastCallersShown)) {
        json["calls"].push_back(history::call_json(call, false));
      }
    }
    std::string body = history::record_json_text(json);
    body += '\n';
    return web::Reply{"application/json", std::make_shared<const std::string>(std::move(body))};
  } catch (const history::DatabaseError&) {
    return std::nullopt;  // no record to read just now
  }
}

}  // namespace tav::posix
