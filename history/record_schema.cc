#include "history/record_schema.h"

#include <string>

namespace tav::history {
namespace {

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

/// The steps from each version to the next: kSteps[v] moves version v to v + 1.
constexpr const char* kSteps[] = {kVersion1};
static_assert(std::size(kSteps) == kRecordVersion);

int version_of(Database& db) {
  Statement version(db.handle(), "PRAGMA user_version");
  version.step();
  return int(version.integer(0));
}

}  // namespace

void check_record_version(Database& db) {
  const int version = version_of(db);
  if (version > kRecordVersion) {
    throw DatabaseError(SQLITE_CANTOPEN, "a record of version " + std::to_string(version) +
                                             ", newer than this program's " +
                                             std::to_string(kRecordVersion));
  }
  if (version == 0) {
    Statement tables(db.handle(), "SELECT count(*) FROM sqlite_schema");
    tables.step();
    if (tables.integer(0) != 0) {
      throw DatabaseError(SQLITE_NOTADB, "an SQLite file that holds no record");
    }
  }
}

void prepare_record(Database& db) {
  check_record_version(db);
  int version = version_of(db);
  if (version == kRecordVersion) {
    return;
  }
  Transaction moving(db);
  for (; version < kRecordVersion; ++version) {
    db.exec(kSteps[version]);
  }
  db.exec(("PRAGMA user_version = " + std::to_string(kRecordVersion)).c_str());
  moving.commit();
}

}  // namespace tav::history
