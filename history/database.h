// A thin hold on SQLite for the record: a connection and its prepared statements,
// each freed by its owner, and every failure thrown as a DatabaseError that keeps
// SQLite's code, so that the record can tell a full disk from a locked or a corrupt
// file. Texts are bound and read as UTF-8; nothing is ever pasted into SQL.
#pragma once

#include <sqlite3.h>

#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tav::history {

class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  /// SQLite's primary result code (SQLITE_FULL, SQLITE_BUSY, SQLITE_CORRUPT...).
  int code() const { return code_ & 0xff; }

 private:
  int code_;
};

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  /// Binds the parameters in order, from 1; a null optional binds NULL.
  template <class... Values>
  Statement& bind(const Values&... values) {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    int index = 0;
    (bind_one(++index, values), ...);
    return *this;
  }
  /// The next row: false when there is none.
  bool step();
  /// Lets go of the rows it was reading.
  void reset() { sqlite3_reset(statement_); }
  /// Runs it to its end.
  void run() {
    while (step()) {
    }
  }
  std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
  bool is_null(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  std::string text(int column) const;

 private:
  void bind_integer(int index, std::int64_t value);
  template <std::integral Integer>
  void bind_one(int index, Integer value) {
    bind_integer(index, std::int64_t(value));
  }
  void bind_one(int index, std::string_view value);
  void bind_one(int index, const std::string& value) { bind_one(index, std::string_view(value)); }
  void bind_one(int index, const char* value) { bind_one(index, std::string_view(value)); }
  template <class Value>
  void bind_one(int index, const std::optional<Value>& value) {
    if (value) {
      bind_one(index, *value);
    } else {
      check(sqlite3_bind_null(statement_, index));
    }
  }
  void check(int code) const;

  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

class Database {
 public:
  /// What opening for writing does with a file that is missing.
  enum class WhenMissing { make, fail };
  /// Opens `path`: read-only, or for writing (made when missing unless `missing` says
  /// fail). Waits up to `busy_ms` for a lock another connection holds.
  Database(const std::string& path, bool writable, int busy_ms = 2000,
           WhenMissing missing = WhenMissing::make);
  ~Database() { sqlite3_close_v2(db_); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  /// Runs `sql`, which may be several statements without parameters.
  void exec(const char* sql);
  sqlite3* handle() const { return db_; }
  std::int64_t last_row() const { return sqlite3_last_insert_rowid(db_); }
  const std::string& path() const { return path_; }

 private:
  sqlite3* db_ = nullptr;
  std::string path_;
};

/// Whether nothing at all is at `path`, not even a link to nowhere: a record that a
/// mistyped path names.
bool file_missing(const std::string& path);

/// A transaction rolled back unless committed.
class Transaction {
 public:
  explicit Transaction(Database& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }
  ~Transaction();
  void commit() {
    db_.exec("COMMIT");
    open_ = false;
  }

 private:
  Database& db_;
  bool open_ = true;
};

}  // namespace tav::history
