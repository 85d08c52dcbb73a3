// The record's tables, as one SQLite file holds them, and the version they carry
// (PRAGMA user_version), moved forward on open by the steps below it.
//
//   calls            one row per call: node, name as shown (NULL when names are not
//                    kept), start and end in UTC seconds, whether each is known, the
//                    duration on a steady clock and the gap nothing recorded in it
//   activities       the activities inside a call, by the second into it they began
//   free_activities  what a free node showed (a modem answering), from when, how long
//   state            the last refresh written (a restart measures its gap from it)
//   activity_days    the ended calls' callers and time per UTC day and activity
//                    (history/activity_totals.h)
#pragma once

#include "history/database.h"

namespace tav::history {

/// The version this build writes.
inline constexpr int kRecordVersion = 2;

/// Makes the tables of an empty file, or moves an older one forward; throws a
/// DatabaseError for a file of a newer version, or one that is no record.
void prepare_record(Database& db);

/// Throws a DatabaseError unless `db` holds a record of a version this build reads:
/// the version it holds (0: an empty file).
int check_record_version(Database& db);

}  // namespace tav::history
