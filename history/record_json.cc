/*
 * Turns the record's rows and totals into JSON whose keys keep the order written here, and works
 * out the local days they are asked by. local_day_of and local_day_named both build a day through
 * day_from; day_json then takes its span to the reader for calls and totals. record_json_text
 * comes last and makes the text.
 */
#include "history/record_json.h"

#include <cstdio>
#include <ctime>

#include "outside/board_snapshot.h"

namespace tav::history {
namespace {

nlohmann::ordered_json name_json(const std::optional<std::string>& name) {
  return name ? nlohmann::ordered_json(*name) : nlohmann::ordered_json(nullptr);
}

std::string day_name(std::int64_t time) {
  const std::time_t at = std::time_t(time);
  std::tm local{};
  localtime_r(&at, &local);
  char name[16];
  std::strftime(name, sizeof name, "%Y-%m-%d", &local);
  return name;
}

/// The start of the local day `year`-`month`-`day`, normalised as mktime does.
std::int64_t local_midnight(int year, int month, int day) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_isdst = -1;
  return std::int64_t(std::mktime(&local));
}

// The end is the next local midnight rather than 86400 seconds on, so a day on which the clocks
// change has its true length, commonly 23 or 25 hours. mktime carries day 32 of January into
// February. The name is made from the normalised start, so it can differ from the date given.
LocalDay day_from(int year, int month, int day) {
  const std::int64_t from = local_midnight(year, month, day);
  return {from, local_midnight(year, month, day + 1), day_name(from)};
}

}  // namespace

nlohmann::ordered_json call_json(const CallRow& call, bool activities) {
  nlohmann::ordered_json json = {
      {"node", call.node},
      {"name", name_json(call.name)},
      {"from", iso8601_local_time(std::time_t(call.start))},
      {"from_known", call.start_known},
      {"to", call.end ? nlohmann::ordered_json(iso8601_local_time(std::time_t(*call.end)))
                      : nlohmann::ordered_json(nullptr)},
      {"to_known", call.end_known},
      {"duration", call.duration},
      {"gap", call.gap},
      {"activity", call.most},
      {"start", call.start},
  };
  // Without `activities` the key is absent, not an empty array.
  if (activities) {
    nlohmann::ordered_json spans = nlohmann::ordered_json::array();
    for (const ActivitySpan& span : call.activities) {
      nlohmann::ordered_json item = {{"activity", span.text}};
      // A span without a name leaves the key out, whereas a call without one has null.
      if (span.name) {
        item["name"] = *span.name;
      }
      item["offset"] = span.offset;
      item["duration"] = span.duration;
      spans.push_back(std::move(item));
    }
    json["activities"] = std::move(spans);
  }
  return json;
}

nlohmann::ordered_json totals_json(const std::vector<Total>& totals, const char* key_name) {
  // Made an array at once, so that no totals give [] and not null.
  nlohmann::ordered_json json = nlohmann::ordered_json::array();
  for (const Total& total : totals) {
    json.push_back({{key_name, total.key}, {"calls", total.calls}, {"seconds", total.seconds}});
  }
  return json;
}

// With nobody on line at any time there is no moment to tell, so its time is null instead of the
// epoch.
nlohmann::ordered_json peaks_json(const Peaks& peaks) {
  return {{"most_at_once", peaks.most_at_once},
          {"most_at_once_at", peaks.most_at_once == 0 ? nlohmann::ordered_json(nullptr)
                                                      : nlohmann::ordered_json(iso8601_local_time(
                                                            std::time_t(peaks.most_at_once_at)))},
          {"busiest_hour", peaks.busiest_hour},
          {"busiest_hour_calls", peaks.busiest_hour_calls},
          {"busiest_day", peaks.busiest_day},
          {"busiest_day_calls", peaks.busiest_day_calls}};
}

// Goes through the calendar date, so each moment of a day gives the same span; tm counts years
// from 1900 and months from 0.
LocalDay local_day_of(std::int64_t time) {
  const std::time_t at = std::time_t(time);
  std::tm local{};
  localtime_r(&at, &local);
  return day_from(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::optional<LocalDay> local_day_named(std::string_view name) {
  int year = 0, month = 0, day = 0;
  char end = 0;
  // The %c catches anything after the day: "2024-2-3xx" has ten characters but converts four
  // values, not three.
  if (name.size() != 10 ||
      std::sscanf(std::string(name).c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &end) != 3 ||
      month < 1 || month > 12 || day < 1 || day > 31 || year < 1970) {
    return std::nullopt;
  }
  LocalDay local = day_from(year, month, day);
  // Also refuses forms that sscanf lets through, such as " 2024-2-03" with its leading space.
  // "2023-02-30" becomes 2 March, whose name differs.
  if (local.name != name) {
    return std::nullopt;  // a day the month does not have
  }
  return local;
}

nlohmann::ordered_json day_json(RecordReader& record, const LocalDay& day) {
  CallFilter filter;
  nlohmann::ordered_json calls = nlohmann::ordered_json::array();
  std::int64_t seconds = 0;
  // The filter is still empty here, as the span goes in as arguments; since and until are set
  // afterwards for the two totals.
  for (const CallRow& call : record.calls_between(day.from, day.to, filter)) {
    seconds += call.duration;
    calls.push_back(call_json(call, true));
  }
  filter.since = day.from;
  filter.until = day.to;
  // Counted now because `calls` is moved from in the reply below, ahead of the totals.
  const std::size_t count = calls.size();
  return {{"day", day.name},
          {"from", iso8601_local_time(std::time_t(day.from))},
          {"to", iso8601_local_time(std::time_t(day.to))},
          {"calls", std::move(calls)},
          {"totals",
           {{"calls", count},
            {"seconds", seconds},
            {"activities", totals_json(record.totals_per_activity(filter), "activity")},
            {"users", totals_json(record.totals_per_user(filter), "name")}}}};
}

std::string record_json_text(const nlohmann::ordered_json& json, int indent) {
  return json.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace tav::history
