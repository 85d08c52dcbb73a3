#include "history/activity_totals.h"

namespace tav::history {
namespace {

/// The two tables: their names, the name of their time column and its span.
struct TotalsTable {
  const char* name;
  const char* column;
  const char* seconds;
};
constexpr TotalsTable kTables[] = {{"activity_hours", "hour", "3600"},
                                   {"activity_days", "day", "86400"}};
static_assert(kHourSeconds == 3600 && kDaySeconds == 86400);

/// The statement that adds (`sign` "+") or takes away ("-") the calls that
/// `chosen` picks (a condition on the table `calls`) to or from `table`.
std::string change_totals(const TotalsTable& table, const char* chosen, const char* sign) {
  const std::string column = table.column;
  return std::string("INSERT INTO ") + table.name + "(" + column +
         ", activity, calls, seconds) SELECT calls.start / " + table.seconds + ", a.text, " + sign +
         "count(DISTINCT calls.id), " + sign +
         "sum(max(coalesce(a.duration, calls.duration - a.offset), 0)) FROM calls JOIN "
         "activities a ON a.call = calls.id WHERE " +
         chosen + " GROUP BY 1, 2 ON CONFLICT(" + column +
         ", activity) DO UPDATE SET calls = calls + excluded.calls, seconds = seconds + "
         "excluded.seconds;";
}

}  // namespace

std::string activity_totals_tables() {
  std::string sql;
  for (const TotalsTable& table : kTables) {
    sql += std::string("CREATE TABLE ") + table.name + "(" + table.column +
           " INTEGER NOT NULL, activity TEXT NOT NULL, calls INTEGER NOT NULL, seconds INTEGER "
           "NOT NULL, PRIMARY KEY(" +
           table.column + ", activity)) WITHOUT ROWID; " +
           change_totals(table, "calls.end IS NOT NULL", "+");
  }
  return sql;
}

std::array<const char*, 2> add_ended_call_sql() {
  static const std::string hours = change_totals(kTables[0], "calls.id = ?1", "+");
  static const std::string days = change_totals(kTables[1], "calls.id = ?1", "+");
  return {hours.c_str(), days.c_str()};
}

void start_leaving(Database& db) {
  db.exec("CREATE TEMP TABLE IF NOT EXISTS leaving(id INTEGER PRIMARY KEY)");
}

long delete_leaving(Database& db) {
  std::string sql;
  for (const TotalsTable& table : kTables) {
    sql += change_totals(table, "calls.id IN leaving AND calls.end IS NOT NULL", "-") +
           " DELETE FROM " + table.name + " WHERE calls <= 0 AND " + table.column +
           " IN (SELECT start / " + table.seconds + " FROM calls WHERE id IN leaving);";
  }
  db.exec((sql + " DELETE FROM activities WHERE call IN leaving; DELETE FROM calls WHERE id IN "
                 "leaving;")
              .c_str());
  const long deleted = long(sqlite3_changes(db.handle()));
  db.exec("DELETE FROM leaving");
  return deleted;
}

}  // namespace tav::history
