// The totals per activity kept beside the rows they sum, so that a year's totals read a
// few thousand rows rather than every activity of the year: one row per UTC day and
// activity text, how many ended calls that began that day showed it and the seconds
// they spent in it. A call is summed once, when it ends (its rows change no more
// then); a call still on line is read from its rows. UTC days stay right across a
// change of daylight saving time or of the machine's zone: a span of local time takes
// the UTC days it holds whole from here and the rest from the rows.
#pragma once

#include <cstdint>
#include <string>

#include "history/database.h"

namespace tav::history {

/// The span of one row, in seconds.
inline constexpr std::int64_t kTotalsDay = 86400;

/// The statements that make the (empty) table and fill it from the ended calls already
/// in the record: the schema's version step for an older file.
std::string activity_totals_table();

/// The statement that adds the call whose id is bound as ?1, which has just ended, to
/// the totals: the recorder runs it in the transaction that writes the end.
const char* add_ended_call_sql();

/// Makes this connection's list of calls about to be deleted (`leaving`) if it has
/// none; it is empty between deletions.
void start_leaving(Database& db);

/// Deletes the calls listed in `leaving`, their activities and their part of the
/// totals, and empties the list: how many calls were deleted.
long delete_leaving(Database& db);

}  // namespace tav::history
