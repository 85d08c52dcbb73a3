/*
 * Tells which version a record file has and brings an older or empty one to the tables this build
 * writes. Both entry points go through check_record_version, which refuses newer files and foreign
 * databases before anything is changed. prepare_record then runs one step per missing version, so
 * an empty file passes through version 1 on its way to 2.
 */
#include "history/record_schema.h"

#include <string>

#include "history/activity_totals.h"

namespace tav::history {
namespace {

// A file already at version 1 never runs this text again, so a later change to the tables belongs
// in a new step, not here.
constexpr const char* kVersion1 = R"(
CREATE TABLE calls(
  id INTEGER PRIMARY KEY,
  node INTEGER NOT NULL,
  name TEXT,
  start INTEGER NOT NULL,
  start_known INTEGER NOT NULL,
  end INTEGER,
  end_known INTEGER NOT NULL DEFAULT 1,
  duration INTEGER NOT NULL DEFAULT 0,
  gap INTEGER NOT NULL DEFAULT 0);
CREATE INDEX calls_by_start ON calls(start);
CREATE INDEX calls_open ON calls(node) WHERE end IS NULL;
CREATE TABLE activities(
  call INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  offset INTEGER NOT NULL,
  duration INTEGER,
  text TEXT NOT NULL,
  name TEXT,
  PRIMARY KEY(call, seq)) WITHOUT ROWID;
CREATE TABLE free_activities(
  id INTEGER PRIMARY KEY,
  node INTEGER NOT NULL,
  start INTEGER NOT NULL,
  duration INTEGER,
  text TEXT NOT NULL);
CREATE INDEX free_by_start ON free_activities(start);
CREATE INDEX free_open ON free_activities(node) WHERE duration IS NULL;
CREATE TABLE state(key TEXT PRIMARY KEY, value INTEGER) WITHOUT ROWID;
)";

/// The step from version `version` to the next. Version 2 adds the totals per day and
/// activity, built once from the rows already there, and the index on the end that
/// finds the calls begun before a span and still on line in it.
std::string step_from(int version) {
  if (version == 0) {
    return kVersion1;
  }
  return "CREATE INDEX calls_by_end ON calls(end, start) WHERE end IS NOT NULL; " +
         activity_totals_table();
}

int version_of(Database& db) {
  Statement version(db.handle(), "PRAGMA user_version");
  version.step();
  return int(version.integer(0));
}

}  // namespace

int check_record_version(Database& db) {
  const int version = version_of(db);
  if (version > kRecordVersion) {
    throw DatabaseError(SQLITE_CANTOPEN, "a record of version " + std::to_string(version) +
                                             ", newer than this program's " +
                                             std::to_string(kRecordVersion));
  }
  // user_version is 0 in any SQLite file that never set it, so the schema tells an empty file from
  // another program's database.
  if (version == 0) {
    Statement tables(db.handle(), "SELECT count(*) FROM sqlite_schema");
    tables.step();
    if (tables.integer(0) != 0) {
      throw DatabaseError(SQLITE_NOTADB, "an SQLite file that holds no record");
    }
  }
  return version;
}

void prepare_record(Database& db) {
  int version = check_record_version(db);
  if (version == kRecordVersion) {
    return;
  }
  // The steps and the version number commit together, so no file is left with tables its
  // user_version does not match.
  Transaction moving(db);
  for (; version < kRecordVersion; ++version) {
    db.exec(step_from(version).c_str());
  }
  db.exec(("PRAGMA user_version = " + std::to_string(kRecordVersion)).c_str());
  moving.commit();
}

}  // namespace tav::history
