#include "history/activity_totals.h"

namespace tav::history {
namespace {

static_assert(kTotalsDay == 86400, "the statements divide a start by 86400");

/// The statement that adds (`sign` "+") or takes away ("-") the calls that `chosen`
/// picks (a condition on the table `calls`) to or from the totals: each call's time
/// per activity, then the calls and their time per day and activity.
std::string change_totals(const char* chosen, const char* sign) {
  return std::string(
             "INSERT INTO activity_days(day, activity, calls, seconds) SELECT day, text, ") +
         sign + "count(*), " + sign +
         "sum(spent) FROM (SELECT calls.start / 86400 AS day, a.text AS text, "
         "sum(max(coalesce(a.duration, calls.duration - a.offset), 0)) AS spent FROM calls "
         "JOIN activities a ON a.call = calls.id WHERE " +
         chosen +
         " GROUP BY calls.id, a.text) WHERE true GROUP BY day, text ON CONFLICT(day, activity) "
         "DO UPDATE SET calls = calls + excluded.calls, seconds = seconds + excluded.seconds;";
}

}  // namespace

std::string activity_totals_table() {
  return "CREATE TABLE activity_days(day INTEGER NOT NULL, activity TEXT NOT NULL, calls "
         "INTEGER NOT NULL, seconds INTEGER NOT NULL, PRIMARY KEY(day, activity)) WITHOUT "
         "ROWID; " +
         change_totals("calls.end IS NOT NULL", "+");
}

const char* add_ended_call_sql() {
  static const std::string sql = change_totals("calls.id = ?1", "+");
  return sql.c_str();
}

void start_leaving(Database& db) {
  db.exec("CREATE TEMP TABLE IF NOT EXISTS leaving(id INTEGER PRIMARY KEY)");
}

long delete_leaving(Database& db) {
  db.exec((change_totals("calls.id IN leaving AND calls.end IS NOT NULL", "-") +
           " DELETE FROM activity_days WHERE calls <= 0 AND day IN (SELECT start / 86400 FROM "
           "calls WHERE id IN leaving); DELETE FROM activities WHERE call IN leaving; DELETE "
           "FROM calls WHERE id IN leaving;")
              .c_str());
  const long deleted = long(sqlite3_changes(db.handle()));
  db.exec("DELETE FROM leaving");
  return deleted;
}

}  // namespace tav::history
