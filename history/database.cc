/*
 * Wraps SQLite's calls so that failures come out as exceptions, apart from the rollback in a
 * destructor. Each error is copied from the connection before the clean-up that follows it, which
 * could replace or free the message.
 */
#include "history/database.h"

#include <filesystem>

namespace tav::history {

// Compiles the first statement in `sql`; a tail would go unnoticed. On failure SQLite leaves the
// pointer null, so nothing is left to finalize.
Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  check(sqlite3_prepare_v3(db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement_,
                           nullptr));
}

void Statement::check(int code) const {
  if (code != SQLITE_OK) {
    throw DatabaseError(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
  }
}

bool Statement::step() {
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) {
    return true;
  }
  if (code == SQLITE_DONE) {
    return false;
  }
  const DatabaseError error(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
  // Ends the failed run, so that the statement holds no locks and can be used again.
  sqlite3_reset(statement_);
  throw error;
}

// NULL reads as an empty string; is_null tells them apart. The bytes are counted after the text is
// fetched, since fetching may convert the value.
std::string Statement::text(int column) const {
  const auto* bytes = sqlite3_column_text(statement_, column);
  return bytes == nullptr ? std::string()
                          : std::string(reinterpret_cast<const char*>(bytes),
                                        std::size_t(sqlite3_column_bytes(statement_, column)));
}

void Statement::bind_integer(int index, std::int64_t value) {
  check(sqlite3_bind_int64(statement_, index, value));
}

void Statement::bind_one(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so `value` may go once this returns.
  check(sqlite3_bind_text(statement_, index, value.data(), int(value.size()), SQLITE_TRANSIENT));
}

Database::Database(const std::string& path, bool writable, int busy_ms, WhenMissing missing)
    : path_(path) {
  const int make = missing == WhenMissing::make ? SQLITE_OPEN_CREATE : 0;
  const int flags =
      (writable ? SQLITE_OPEN_READWRITE | make : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOFOLLOW;
  const int code = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (code != SQLITE_OK) {
    const DatabaseError error(db_ != nullptr ? sqlite3_extended_errcode(db_) : code,
                              db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
    // The destructor does not run when a constructor throws, and a failed open usually still
    // yields a handle to close.
    sqlite3_close_v2(db_);
    throw error;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, busy_ms);
}

// Statements ahead of the failing one keep their effect unless a transaction is rolled back.
void Database::exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const DatabaseError error(sqlite3_extended_errcode(db_),
                              message != nullptr ? message : sqlite3_errmsg(db_));
    sqlite3_free(message);
    throw error;
  }
}

// Other failures, such as a directory that may not be searched, give false.
bool file_missing(const std::string& path) {
  std::error_code unknown;
  return std::filesystem::symlink_status(path, unknown).type() ==
         std::filesystem::file_type::not_found;
}

// Also undoes a COMMIT that threw, as `open_` is then still true. The result is ignored because a
// destructor must not throw.
Transaction::~Transaction() {
  if (open_) {
    sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

}  // namespace tav::history
