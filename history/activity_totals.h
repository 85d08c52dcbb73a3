// The totals per activity kept beside the rows they sum, so that a year's totals read a
// few thousand rows rather than every activity of the year. Two tables of the same
// rows, one per UTC hour and one per UTC day: for each activity text, how many ended
// calls that began in that hour (day) showed it, and the seconds they spent in it. A
// call is summed once, when it ends (its rows change no more then); a call still on
// line is read from its rows. UTC stays right across a change of daylight saving time
// or of the machine's zone: a span of local time takes its whole UTC days from the
// days, the whole hours at its ends from the hours, and what is left (a zone half an
// hour off UTC) from the rows.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "history/database.h"

namespace tav::history {

/// The spans of the two tables' rows, in seconds.
inline constexpr std::int64_t kHourSeconds = 3600;
inline constexpr std::int64_t kDaySeconds = 86400;

/// The statements that make the (empty) tables and fill them from the ended calls
/// already in the record: the schema's version step for an older file.
std::string activity_totals_tables();

/// The statements that add the call whose id is bound as ?1, which has just ended, to
/// the totals: the recorder runs them in the transaction that writes the end.
std::array<const char*, 2> add_ended_call_sql();

/// Makes this connection's list of calls about to be deleted (`leaving`) if it has
/// none; it is empty between deletions.
void start_leaving(Database& db);

/// Deletes the calls listed in `leaving`, their activities and their part of the
/// totals, and empties the list: how many calls were deleted.
long delete_leaving(Database& db);

}  // namespace tav::history
