// The record in JSON, for tavlast --json and tavweb's pages: times in local ISO 8601
// with their offset (and the UTC seconds beside them for drawing), texts in UTF-8 as
// they were shown, a name left out of the record as null.
#pragma once

#include <nlohmann/json.hpp>

#include "history/record_queries.h"

namespace tav::history {

/// {"node", "name", "from", "from_known", "to" (null while on line), "to_known",
/// "duration", "gap", "activity" (the one of most time), "start" (UTC seconds) and,
/// with `activities`, "activities": [{"activity", "name"?, "offset", "duration"}]}.
nlohmann::ordered_json call_json(const CallRow& call, bool activities);

/// [{"<key_name>", "calls", "seconds"}...].
nlohmann::ordered_json totals_json(const std::vector<Total>& totals, const char* key_name);

/// {"most_at_once", "most_at_once_at", "busiest_hour", "busiest_hour_calls",
/// "busiest_day", "busiest_day_calls"}.
nlohmann::ordered_json peaks_json(const Peaks& peaks);

/// The local day that holds `time`: its start and the next day's, UTC seconds, and
/// its name "YYYY-MM-DD".
struct LocalDay {
  std::int64_t from = 0;
  std::int64_t to = 0;
  std::string name;
};
LocalDay local_day_of(std::int64_t time);
/// The local day named "YYYY-MM-DD"; nullopt for anything else.
std::optional<LocalDay> local_day_named(std::string_view name);

/// {"day", "from", "to", "calls": [call_json with activities], "totals": {"calls",
/// "seconds", "activities": [...], "users": [...]}}: one day of the record.
nlohmann::ordered_json day_json(RecordReader& record, const LocalDay& day);

/// `json`'s text (`indent` as nlohmann's dump takes it). A text read back from the
/// record is whatever the file holds, and a damaged or edited file may hold bytes that
/// are not UTF-8: each such byte shows as U+FFFD rather than failing the whole reply.
std::string record_json_text(const nlohmann::ordered_json& json, int indent = -1);

}  // namespace tav::history
