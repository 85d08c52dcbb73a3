// The record of the board's calls, kept beside the live board: the call events of
// every refresh written into one SQLite file (history/record_schema.h), in one
// transaction per refresh that had any, so that a stop or a crash loses at most the
// last refresh. Around it:
//
// - A restart finds the calls that were open: a caller still on the same node goes on
//   as the same call with the gap nothing recorded marked; the others end where they
//   were last seen, their end marked as not known.
// - A file that cannot be written (a full disk, a lock another program holds) pauses
//   the record with one warning; the events wait in memory (a bounded number) and are
//   written when a later try succeeds, which says so.
// - A corrupt file is kept aside under a name of its own, with a message, and a new
//   one is started.
// - A second recorder on one file says so and only reads it (the first holds a lock
//   beside the file, "FILE.lock", which the system drops with its process).
//
// The live board never waits on the record: every failure is a message, never an
// exception out of record().
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/call_events.h"
#include "history/database.h"

namespace tav::history {

struct RecordOptions {
  bool names = true;    ///< false: no names are stored, counts and times only
  int keep_days = 365;  ///< rows of calls ended longer ago are deleted; 0: kept for ever
};

/// The most events that wait for a paused record; older ones are dropped beyond.
inline constexpr std::size_t kMostWaitingWrites = 100000;

class Recorder {
 public:
  /// Says something to the sysop (a warning, a note), one line without newline.
  using Say = std::function<void(const std::string&)>;

  /// Opens or makes the record `path` (its directory must exist).
  Recorder(std::string path, RecordOptions options, Say say);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  /// Writes the events of the refresh at `moment` (the first refresh's too).
  void record(const std::vector<CallEvent>& events, const RefreshMoment& moment);

  /// Writes what waits and the open calls' durations up to `moment`; a stop does so
  /// at the last refresh.
  void flush(const RefreshMoment& moment);

  /// False when another recorder holds the file: this one only reads.
  bool writing() const { return lock_ != nullptr; }
  /// True while writes fail and wait.
  bool paused() const { return paused_; }
  const std::string& path() const { return path_; }

 private:
  struct Write;
  /// A call open on a node, as this run knows it.
  struct OpenCall {
    bool open = false;
    std::chrono::seconds before{0};  ///< its duration before this run saw it, gap included
    std::chrono::steady_clock::time_point steady_begin;  ///< this run's start of it
  };
  /// A call the last run left open.
  struct LeftOpen {
    bool open = false;
    std::uint64_t name = 0;      ///< text_hash of the name stored
    std::int64_t duration = 0;   ///< up to the last refresh the last run wrote
    std::uint64_t activity = 0;  ///< text_hash of its last activity
  };

  void open();
  void set_aside_corrupt_file(const std::string& why);
  void read_left_open();
  /// The writes of `event` at `moment`.
  void take(const CallEvent& event, const RefreshMoment& moment, bool first);
  void heartbeat(const RefreshMoment& moment);
  void close_left_open();
  /// Pauses the record after `error` (saying so once) until a try after `now`.
  void pause(const DatabaseError& error, std::chrono::steady_clock::time_point now);
  /// The write that ends the call the last run left open on `node`.
  static Write close_left(int node, const LeftOpen& left);
  /// Node `node`'s entry of open_ (made when missing).
  OpenCall& open_call(int node);
  /// Tries to write what waits; false when it must wait longer.
  void write_waiting(const RefreshMoment& moment);
  void apply(const Write& write);
  /// The statement of `text` (a literal), prepared once for this file.
  Statement& sql(const char* text);
  void forget_old(std::time_t now);
  std::optional<std::string> stored_name(const std::string& name) const;

  std::string path_;
  RecordOptions options_;
  Say say_;
  std::unique_ptr<Database> lock_;
  std::unique_ptr<Database> db_;
  std::map<const char*, std::unique_ptr<Statement>> statements_;
  std::deque<Write> waiting_;
  std::size_t dropped_ = 0;
  bool paused_ = false;
  std::chrono::steady_clock::time_point next_try_;
  std::chrono::steady_clock::time_point next_heartbeat_;
  std::chrono::steady_clock::time_point next_seen_;
  std::time_t next_cleanup_ = 0;
  /// The first refresh's moment: its events may come in several parts.
  std::optional<RefreshMoment> first_moment_;
  RefreshMoment last_moment_;
  std::time_t last_seen_ = 0;        ///< the last run's last refresh written
  std::vector<LeftOpen> left_open_;  ///< node n at n - 1
  std::vector<OpenCall> open_;       ///< node n at n - 1
  std::map<int, std::chrono::steady_clock::time_point> free_since_;
};

/// Forgets every call of `name` (as shown, letter case aside) in the record at
/// `path`, their activities too, overwriting the bytes they held: how many calls.
/// Throws a DatabaseError when the file cannot be opened or written; a missing file
/// is not made.
long forget_name(const std::string& path, const std::string& name);

/// Where the corrupt `path` is kept aside: "PATH.corrupt-YYYYMMDDTHHMMSSZ".
std::string corrupt_copy_name(const std::string& path, std::time_t now);

}  // namespace tav::history
