// The record of the board's calls, kept beside the live board: the call events of
// every refresh written into one SQLite file (history/record_schema.h), in one
// transaction per refresh that had any, so that a stop or a crash loses at most the
// last refresh. That transaction is kept small, since the refresh waits for it: the
// rows each write touches are known in memory (no reads), and only what changed is
// written (a call's or activity's start and end, the time of the last refresh). Around
// it:
//
// - A restart finds the calls that were open: a caller still on the same node goes on
//   as the same call with the gap nothing recorded marked; the others end where they
//   were last seen, their end marked as not known.
// - A file that cannot be written (a full disk, a lock another program holds) pauses
//   the record with one warning; the events wait in memory (a bounded number) and are
//   written when a later try succeeds, which says so. The tries come on the record's
//   own thread (a few seconds, then less often), not with the board's refreshes.
// - A refresh of many events (a big board's first) is written on that thread while
//   the refresh waits, so that the memory its writes take comes from the thread's
//   own and leaves no holes in the server's.
// - A corrupt file is kept aside under a name of its own, with a message, and a new
//   one is started.
// - A second recorder on one file says so and only reads it (the first holds a lock
//   beside the file, "FILE.lock", which the system drops with its process).
//
// The live board never waits on the record: every failure is a message, never an
// exception out of record().
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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
  bool paused() const;
  const std::string& path() const { return path_; }

 private:
  struct Write;
  /// What this run knows of a node's open row: a call (its id, the next activity's
  /// number, how long it ran before this run saw it), a free node's activity, or a
  /// call the last run left open that the first refresh has not matched yet.
  struct NodeRow {
    enum class Kind : std::uint8_t { none, call, free, left };
    Kind kind = Kind::none;
    std::int32_t before = 0;     ///< call, left: seconds before `since`, gap included
    std::int32_t next_seq = 0;   ///< call, left: the number of its next activity
    std::uint32_t name = 0;      ///< call, left: text_hash of the name stored
    std::uint32_t activity = 0;  ///< left: text_hash of its last activity
    std::int64_t id = 0;         ///< the row in calls or free_activities
    std::chrono::steady_clock::time_point since;  ///< call: this run's start; free: shown
  };

  void open();
  /// Moves the damaged file aside for a new one; false, the record paused with why,
  /// where it cannot be moved.
  bool set_aside_corrupt_file(const std::string& why);
  void read_left_open();
  /// The writes of `event` at `moment`.
  void take(const CallEvent& event, const RefreshMoment& moment, bool first);
  /// Ends the call or free activity `row` holds on `node` as the writes of `moment`.
  void close_row(int node, NodeRow& row, const RefreshMoment& moment);
  void heartbeat(const RefreshMoment& moment);
  void close_left_open();
  /// Pauses the record after `error`, saying so once; the retries take it from there.
  void pause(const DatabaseError& error);
  /// Node `node`'s entry of nodes_ (made when missing).
  NodeRow& node_row(int node);
  /// Tries to write what waits, as of the refresh `moment`; false when it must wait.
  bool write_waiting(const RefreshMoment& moment);
  void apply(const Write& write);
  /// The statement of `text` (a literal), prepared once for this file.
  Statement& sql(const char* text);
  std::optional<std::string> stored_name(const std::string& name) const;
  /// record() with the lock held.
  void record_held(const std::vector<CallEvent>& events, const RefreshMoment& moment);
  /// The record's own thread: the retries of a paused record (a quiet board may not
  /// refresh for a minute) and the writes of a refresh of many events.
  void run_own_thread();

  std::string path_;
  RecordOptions options_;
  Say say_;
  std::unique_ptr<Database> lock_;
  std::unique_ptr<Database> db_;
  std::map<const char*, std::unique_ptr<Statement>> statements_;
  std::deque<Write> waiting_;
  std::size_t dropped_ = 0;
  bool paused_ = false;
  std::chrono::steady_clock::time_point next_heartbeat_;
  std::chrono::steady_clock::time_point next_seen_;
  std::time_t next_cleanup_ = 0;
  /// The first refresh's moment: its events may come in several parts.
  std::optional<RefreshMoment> first_moment_;
  RefreshMoment last_moment_;
  std::time_t last_seen_ = 0;   ///< the last run's last refresh written
  bool left_open_ = false;      ///< some of nodes_ are calls the last run left open
  std::vector<NodeRow> nodes_;  ///< node n at n - 1
  std::int64_t next_call_id_ = 1;
  std::int64_t next_free_id_ = 1;
  /// A refresh's events handed to the record's thread, which clears it when written.
  struct Handed {
    const std::vector<CallEvent>* events;
    RefreshMoment moment;
  };
  std::optional<Handed> handed_;
  std::chrono::steady_clock::duration retry_wait_{};
  std::chrono::steady_clock::time_point next_retry_;
  /// Guards all of the above between the refreshes and the record's thread.
  mutable std::mutex mutex_;
  std::condition_variable wake_;     ///< the record's thread: something to do
  std::condition_variable written_;  ///< a refresh: its handed events are written
  bool stopping_ = false;
  std::thread own_thread_;
};

/// Forgets every call of `name` (as shown, letter case aside) in the record at
/// `path`, their activities too, overwriting the bytes they held: how many calls.
/// Throws a DatabaseError when the file cannot be opened or written; a missing file
/// is not made.
long forget_name(const std::string& path, const std::string& name);

/// Where the corrupt `path` is kept aside: "PATH.corrupt-YYYYMMDDTHHMMSSZ".
std::string corrupt_copy_name(const std::string& path, std::time_t now);

}  // namespace tav::history
