#include "history/recorder.h"

#include <algorithm>
#include <filesystem>

#include "history/activity_totals.h"
#include "history/record_schema.h"
#include "outside/board_snapshot.h"

namespace tav::history {
namespace {

/// How long a paused record waits before its first try, and at most between two: the
/// wait doubles after each try that fails.
constexpr std::chrono::seconds kFirstRetry{2};
constexpr std::chrono::seconds kLongestRetry{30};
/// How often the open calls' durations are written when nothing else is.
constexpr std::chrono::seconds kHeartbeat{10};
/// How often the time of the last refresh is written when nothing else is: a crash
/// loses the time of a call since then.
constexpr std::chrono::seconds kSeenEvery{1};
/// How long the writer waits for a lock another connection holds: the live board's
/// refresh waits with it.
constexpr int kWriterBusyMs = 100;
/// From how many events a refresh's writes are made on the record's own thread: a big
/// board's first refresh tells tens of thousands of calls, whose writes and SQLite's
/// pages, made on the server's thread, would leave the server's heap full of holes
/// that the page's bodies of megabytes cannot use (some 11 MB more at the peak of a
/// board of 65,535 callers). A few events are written at once, with no thread switch.
constexpr std::size_t kEventsForOwnThread = 256;

std::int64_t seconds_of(std::chrono::steady_clock::duration duration) {
  return std::max<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(duration).count(),
                                0);
}

/// Tells two texts apart, for the calls a restart finds open: a big board may have
/// tens of thousands, whose texts need not all be held.
std::uint32_t text_hash(const std::string& text) {
  return std::uint32_t(std::hash<std::string>()(text));
}

bool is_corrupt(const DatabaseError& error) {
  return error.code() == SQLITE_CORRUPT || error.code() == SQLITE_NOTADB;
}

std::string reason_of(const DatabaseError& error) {
  switch (error.code()) {
    case SQLITE_FULL:
      return "the disk is full";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "another program holds it locked";
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
      return std::string("it cannot be opened for writing: ") + error.what();
    default:
      return error.what();
  }
}

}  // namespace

/// One write of the record, made when its refresh was seen and applied when the file
/// takes it. The rows it touches are named by their ids, which the recorder hands out
/// itself, so that writes which waited apply in order as they would have then, and a
/// write needs no read of the file to find its rows.
struct Recorder::Write {
  enum class Kind { begin, resume, change, end, free, close_left, close_free_left, seen, cleanup };
  Kind kind = Kind::begin;
  int node = 0;
  std::int64_t id = 0;   ///< the call's row; free: the free activity's
  std::int32_t seq = 0;  ///< change: the new activity's number; end, close_left: the last's
  std::optional<std::string> name;
  std::string activity;  ///< UTF-8
  std::int64_t start = 0;
  bool start_known = true;
  std::int64_t at = 0;
  /// change: seconds into the call; end, close_left, resume: the call's duration.
  std::int64_t offset = 0;
  std::int64_t gap = 0;            ///< resume: the time nobody watched
  std::int64_t free_id = 0;        ///< begin, free: the free activity it ends, 0: none
  std::int64_t free_duration = 0;  ///< that activity's duration
  std::chrono::steady_clock::time_point steady;  ///< seen: the refresh's

  static Write of(Kind kind, int node = 0) {
    Write write;
    write.kind = kind;
    write.node = node;
    return write;
  }
};

Recorder::Recorder(std::string path, RecordOptions options, Say say)
    : path_(std::move(path)), options_(options), say_(std::move(say)) {
  try {
    lock_ = std::make_unique<Database>(path_ + ".lock", true, 0);
    lock_->exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;");
  } catch (const DatabaseError& error) {
    lock_.reset();
    say_(error.code() == SQLITE_BUSY
             ? "another program records into " + path_ + "; this one only reads it"
             : "the record " + path_ + " cannot be kept: " + reason_of(error) +
                   "; the live board goes on without it");
    return;
  }
  try {
    open();
  } catch (const DatabaseError& error) {
    pause(error);
  }
  own_thread_ = std::thread([this] { run_own_thread(); });
}

Recorder::~Recorder() {
  if (!writing()) {
    return;
  }
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  own_thread_.join();
  if (first_moment_) {
    flush(last_moment_);
  }
}

bool Recorder::paused() const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return paused_;
}

void Recorder::open() {
  db_.reset();
  statements_.clear();
  for (int attempt = 0;; ++attempt) {
    try {
      db_ = std::make_unique<Database>(path_, true, kWriterBusyMs);
      // A small page cache: the writes are small, and a big board's memory is bounded.
      db_->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-256;");
      Statement check(db_->handle(), "PRAGMA quick_check");
      if (check.step() && check.text(0) != "ok") {
        throw DatabaseError(SQLITE_CORRUPT, check.text(0));
      }
      prepare_record(*db_);
      break;
    } catch (const DatabaseError& error) {
      db_.reset();
      if (!is_corrupt(error) || attempt > 0 || !set_aside_corrupt_file(error.what())) {
        throw;
      }
    }
  }
  // The ids this run hands out come after every row the file holds.
  Statement calls(db_->handle(), "SELECT max(id) FROM calls");
  next_call_id_ = std::max(next_call_id_, (calls.step() ? calls.integer(0) : 0) + 1);
  Statement free(db_->handle(), "SELECT max(id) FROM free_activities");
  next_free_id_ = std::max(next_free_id_, (free.step() ? free.integer(0) : 0) + 1);
  if (!first_moment_) {
    read_left_open();
  }
}

std::string corrupt_copy_name(const std::string& path, std::time_t now) {
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[24];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  return path + ".corrupt-" + stamp;
}

bool Recorder::set_aside_corrupt_file(const std::string& why) {
  db_.reset();
  statements_.clear();
  const std::string aside = corrupt_copy_name(path_, std::time(nullptr));
  std::error_code failed;
  std::filesystem::rename(path_, aside, failed);
  if (failed) {
    // Not started anew over the damaged rows: paused, until the file can be moved.
    pause(DatabaseError(SQLITE_CANTOPEN, "it is damaged (" + why +
                                             ") and cannot be kept aside as " + aside + ": " +
                                             failed.message()));
    return false;
  }
  std::error_code ignored;
  std::filesystem::rename(path_ + "-wal", aside + "-wal", ignored);
  std::filesystem::remove(path_ + "-shm", ignored);
  say_("the record " + path_ + " is damaged (" + why + "): kept aside as " + aside +
       ", a new record is started");
  return true;
}

void Recorder::pause(const DatabaseError& error) {
  if (!paused_) {
    paused_ = true;
    say_("the record " + path_ + " cannot be written (" + reason_of(error) +
         "): it pauses, keeps what it would write and tries again by itself, every few "
         "seconds; the live board goes on");
    retry_wait_ = kFirstRetry;
    next_retry_ = std::chrono::steady_clock::now() + retry_wait_;
    wake_.notify_all();
  }
}

void Recorder::run_own_thread() {
  std::unique_lock<std::mutex> hold(mutex_);
  while (!stopping_) {
    if (handed_) {
      record_held(*handed_->events, handed_->moment);
      handed_.reset();
      written_.notify_all();
      continue;
    }
    const auto woken = [this] { return stopping_ || handed_ || !paused_; };
    if (!paused_) {
      wake_.wait(hold, [this] { return stopping_ || handed_ || paused_; });
    } else if (!wake_.wait_until(hold, next_retry_, woken) && !write_waiting(last_moment_)) {
      retry_wait_ = std::min<std::chrono::steady_clock::duration>(retry_wait_ * 2, kLongestRetry);
      next_retry_ = std::chrono::steady_clock::now() + retry_wait_;
    }
  }
}

Recorder::NodeRow& Recorder::node_row(int node) {
  if (nodes_.size() < std::size_t(node)) {
    nodes_.resize(std::size_t(node));
  }
  return nodes_[std::size_t(node - 1)];
}

Statement& Recorder::sql(const char* text) {
  std::unique_ptr<Statement>& statement = statements_[text];
  if (statement == nullptr) {
    statement = std::make_unique<Statement>(db_->handle(), text);
  }
  return *statement;
}

void Recorder::read_left_open() {
  Statement seen(db_->handle(), "SELECT value FROM state WHERE key = ?");
  last_seen_ = seen.bind("last_seen").step() ? std::time_t(seen.integer(0)) : 0;
  const std::int64_t durations_at =
      seen.bind("durations_at").step() ? seen.integer(0) : std::int64_t(last_seen_);
  Statement open(db_->handle(),
                 "SELECT node, name, duration, start, id, (SELECT text FROM activities "
                 "WHERE call = id ORDER BY seq DESC LIMIT 1), (SELECT max(seq) FROM activities "
                 "WHERE call = id) FROM calls WHERE end IS NULL");
  while (open.step()) {
    // Its duration was last written at durations_at; the run went on to last_seen_.
    const std::int64_t start = open.integer(3);
    const std::int64_t duration =
        open.integer(2) +
        std::max<std::int64_t>(std::int64_t(last_seen_) - std::max(durations_at, start), 0);
    if (const int node = int(open.integer(0)); node >= 1) {
      NodeRow& row = node_row(node);
      row.kind = NodeRow::Kind::left;
      row.before = std::int32_t(duration);
      row.name = text_hash(open.text(1));
      row.activity = text_hash(open.text(5));
      row.id = open.integer(4);
      row.next_seq = std::int32_t(open.integer(6) + 1);
      left_open_ = true;
    }
  }
}

std::optional<std::string> Recorder::stored_name(const std::string& name) const {
  return options_.names ? std::optional(utf8_of_cp437(name)) : std::nullopt;
}

void Recorder::close_row(int node, NodeRow& row, const RefreshMoment& moment) {
  switch (row.kind) {
    case NodeRow::Kind::none:
    case NodeRow::Kind::free:
      return;  // a free activity ends with what comes next on its node
    case NodeRow::Kind::call:
      // A call this record never saw end (not expected): it ends now, its end not known.
      row.before += std::int32_t(seconds_of(moment.steady - row.since));
      [[fallthrough]];
    case NodeRow::Kind::left: {
      Write close = Write::of(Write::Kind::close_left, node);
      close.id = row.id;
      close.seq = row.next_seq - 1;
      close.offset = row.before;
      waiting_.push_back(std::move(close));
      row = NodeRow();
      return;
    }
  }
}

void Recorder::take(const CallEvent& event, const RefreshMoment& moment, bool first) {
  const int node = event.node;
  NodeRow& row = node_row(node);
  Write write = Write::of(Write::Kind::begin, node);
  write.name = stored_name(event.name);
  write.activity = utf8_of_cp437(event.activity);
  write.start = event.start;
  write.start_known = event.start_known;
  write.at = event.at;
  const auto end_free_activity = [&] {
    if (row.kind == NodeRow::Kind::free) {
      write.free_id = row.id;
      write.free_duration = seconds_of(moment.steady - row.since);
      row = NodeRow();
    }
  };
  const auto offset = [&] { return row.before + seconds_of(moment.steady - row.since); };
  switch (event.kind) {
    case CallEventKind::began: {
      if (first && row.kind == NodeRow::Kind::left &&
          (!options_.names || row.name == text_hash(*write.name))) {
        // The same caller on the same node as when the last run stopped: one call,
        // with the time nobody watched marked as its gap.
        const std::int64_t gap = std::max<std::int64_t>(moment.wall - last_seen_, 0);
        row.kind = NodeRow::Kind::call;
        row.before += std::int32_t(gap);
        row.since = moment.steady;
        write.kind = Write::Kind::resume;
        write.id = row.id;
        write.offset = row.before;
        write.gap = gap;
        const bool activity_changed = row.activity != text_hash(write.activity);
        waiting_.push_back(write);
        if (activity_changed) {
          write.kind = Write::Kind::change;
          write.seq = row.next_seq++;
          write.name.reset();  // the call's own name, as it was
          waiting_.push_back(std::move(write));
        }
        return;
      }
      close_row(node, row, moment);
      end_free_activity();
      write.kind = Write::Kind::begin;
      write.id = next_call_id_++;
      row.kind = NodeRow::Kind::call;
      row.id = write.id;
      row.next_seq = 1;
      row.name = write.name ? text_hash(*write.name) : 0;
      row.before = 0;
      row.since = moment.steady - event.elapsed;
      break;
    }
    case CallEventKind::changed:
      if (row.kind != NodeRow::Kind::call) {
        close_row(node, row, moment);
        return;
      }
      write.kind = Write::Kind::change;
      write.id = row.id;
      write.seq = row.next_seq++;
      write.offset = offset();
      if (write.name && row.name == text_hash(*write.name)) {
        write.name.reset();  // the call's own name: an activity names only another
      }
      break;
    case CallEventKind::ended:
      if (row.kind != NodeRow::Kind::call) {
        close_row(node, row, moment);
        return;
      }
      write.kind = Write::Kind::end;
      write.id = row.id;
      write.seq = row.next_seq - 1;
      write.offset = offset();
      row = NodeRow();
      break;
    case CallEventKind::free_activity:
      close_row(node, row, moment);
      end_free_activity();
      write.kind = Write::Kind::free;
      write.name.reset();
      write.id = next_free_id_++;
      row.kind = NodeRow::Kind::free;
      row.id = write.id;
      row.since = moment.steady;
      break;
  }
  waiting_.push_back(std::move(write));
}

void Recorder::heartbeat(const RefreshMoment& moment) {
  Write seen = Write::of(Write::Kind::seen);
  seen.at = moment.wall;
  seen.steady = moment.steady;
  waiting_.push_back(std::move(seen));
  next_heartbeat_ = moment.steady + kHeartbeat;
}

void Recorder::record(const std::vector<CallEvent>& events, const RefreshMoment& moment) {
  if (!writing()) {
    return;
  }
  std::unique_lock<std::mutex> hold(mutex_);
  if (events.size() < kEventsForOwnThread) {
    record_held(events, moment);
    return;
  }
  handed_ = Handed{&events, moment};
  wake_.notify_all();
  written_.wait(hold, [this] { return !handed_; });
}

void Recorder::record_held(const std::vector<CallEvent>& events, const RefreshMoment& moment) {
  last_moment_ = moment;
  if (!first_moment_) {
    first_moment_ = moment;
    // The calls begun now have lasted nothing yet: a big board's first refresh is big
    // enough without their durations.
    next_heartbeat_ = moment.steady + kHeartbeat;
    Write close = Write::of(Write::Kind::close_free_left);
    close.at = last_seen_;
    waiting_.push_back(close);
  }
  const bool first = moment.wall == first_moment_->wall && moment.steady == first_moment_->steady;
  if (!first) {
    close_left_open();
  }
  for (const CallEvent& event : events) {
    take(event, moment, first);
  }
  if (options_.keep_days > 0 && moment.wall >= next_cleanup_) {
    Write cleanup = Write::of(Write::Kind::cleanup);
    cleanup.at = moment.wall - std::int64_t(options_.keep_days) * 86400;
    waiting_.push_back(cleanup);
    next_cleanup_ = moment.wall + 3600;
  }
  if (moment.steady >= next_heartbeat_) {
    heartbeat(moment);
  }
  while (waiting_.size() > kMostWaitingWrites) {
    waiting_.pop_front();
    ++dropped_;
  }
  // A paused record waits for its retries, so that a refresh never waits on a lock or
  // a full disk; the time of the last refresh goes with every write, and is written
  // alone once a second when nothing else is.
  if (!paused_ && (!waiting_.empty() || moment.steady >= next_seen_)) {
    write_waiting(moment);
  }
}

void Recorder::close_left_open() {
  // The calls of the last run whose callers had gone at the first refresh ended while
  // nobody watched.
  if (!left_open_) {
    return;
  }
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].kind == NodeRow::Kind::left) {
      close_row(int(i + 1), nodes_[i], last_moment_);
    }
  }
  left_open_ = false;
}

void Recorder::flush(const RefreshMoment& moment) {
  if (!writing()) {
    return;
  }
  const std::lock_guard<std::mutex> hold(mutex_);
  close_left_open();
  heartbeat(moment);
  write_waiting(moment);
}

bool Recorder::write_waiting(const RefreshMoment& moment) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      if (db_ == nullptr) {
        open();
      }
      sql("BEGIN IMMEDIATE").run();
      try {
        for (const Write& write : waiting_) {
          apply(write);
        }
        sql("INSERT OR REPLACE INTO state(key, value) VALUES('last_seen', ?)")
            .bind(std::int64_t(moment.wall))
            .run();
        sql("COMMIT").run();
      } catch (const DatabaseError&) {
        if (sqlite3_get_autocommit(db_->handle()) == 0) {
          sqlite3_exec(db_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
        throw;
      }
      next_seen_ = moment.steady + kSeenEvery;
      waiting_.clear();
      if (paused_) {
        paused_ = false;
        say_("the record " + path_ + " is written again" +
             (dropped_ != 0
                  ? "; " + std::to_string(dropped_) + " of its writes could not wait and are lost"
                  : std::string()));
        dropped_ = 0;
      }
      return true;
    } catch (const DatabaseError& error) {
      if (is_corrupt(error) && attempt == 0 && set_aside_corrupt_file(error.what())) {
        continue;  // the writes that waited go into the new file
      }
      pause(error);
      return false;
    }
  }
  return false;
}

void Recorder::apply(const Write& write) {
  const auto end_free_activity = [&] {
    if (write.free_id != 0) {
      sql("UPDATE free_activities SET duration = ? WHERE id = ?")
          .bind(write.free_duration, write.free_id)
          .run();
    }
  };
  const auto end_activity = [&] {
    sql("UPDATE activities SET duration = max(? - offset, 0) WHERE call = ? AND seq = ?")
        .bind(write.offset, write.id, write.seq)
        .run();
  };
  switch (write.kind) {
    case Write::Kind::begin:
      end_free_activity();
      sql("INSERT INTO calls(id, node, name, start, start_known) VALUES(?, ?, ?, ?, ?)")
          .bind(write.id, write.node, write.name, write.start, int(write.start_known))
          .run();
      sql("INSERT INTO activities(call, seq, offset, text) VALUES(?, 0, 0, ?)")
          .bind(write.id, write.activity)
          .run();
      return;
    case Write::Kind::resume:
      sql("UPDATE calls SET gap = gap + ?, duration = ? WHERE id = ?")
          .bind(write.gap, write.offset, write.id)
          .run();
      return;
    case Write::Kind::change:
      // The activity before it ends where it begins. A call whose row is not in this
      // file (its writes were lost while paused, or went with a damaged file) takes
      // no activities.
      sql("UPDATE activities SET duration = max(? - offset, 0) WHERE call = ? AND seq = ?")
          .bind(write.offset, write.id, write.seq - 1)
          .run();
      sql("INSERT INTO activities(call, seq, offset, text, name) SELECT ?1, ?2, ?3, ?4, ?5 "
          "WHERE EXISTS (SELECT 1 FROM calls WHERE id = ?1)")
          .bind(write.id, write.seq, write.offset, write.activity, write.name)
          .run();
      return;
    case Write::Kind::end:
      end_activity();
      sql("UPDATE calls SET end = ?, duration = ? WHERE id = ?")
          .bind(write.at, write.offset, write.id)
          .run();
      sql(add_ended_call_sql()).bind(write.id).run();
      return;
    case Write::Kind::free:
      end_free_activity();
      sql("INSERT INTO free_activities(id, node, start, text) VALUES(?, ?, ?, ?)")
          .bind(write.id, write.node, write.start, write.activity)
          .run();
      return;
    case Write::Kind::close_left:
      end_activity();
      sql("UPDATE calls SET duration = ?, end = start + ?, end_known = 0 WHERE id = ?")
          .bind(write.offset, write.offset, write.id)
          .run();
      sql(add_ended_call_sql()).bind(write.id).run();
      return;
    case Write::Kind::close_free_left:
      sql("UPDATE free_activities SET duration = max(? - start, 0) WHERE duration IS NULL")
          .bind(write.at)
          .run();
      return;
    case Write::Kind::seen:
      // The durations of the calls open now, up to the refresh this was taken at; a
      // call begun since has no row yet, or takes its own duration when it ends.
      for (const NodeRow& row : nodes_) {
        if (row.kind == NodeRow::Kind::call && row.since <= write.steady) {
          sql("UPDATE calls SET duration = ? WHERE id = ? AND end IS NULL")
              .bind(row.before + seconds_of(write.steady - row.since), row.id)
              .run();
        }
      }
      sql("INSERT OR REPLACE INTO state(key, value) VALUES('durations_at', ?)")
          .bind(write.at)
          .run();
      return;
    case Write::Kind::cleanup:
      start_leaving(*db_);
      Statement(db_->handle(), "INSERT INTO leaving SELECT id FROM calls WHERE end < ?")
          .bind(write.at)
          .run();
      delete_leaving(*db_);
      sql("DELETE FROM free_activities WHERE start < ? AND duration IS NOT NULL")
          .bind(write.at)
          .run();
      return;
  }
}

long forget_name(const std::string& path, const std::string& name) {
  Database db(path, true, 5000, Database::WhenMissing::fail);
  prepare_record(db);
  db.exec("PRAGMA secure_delete = ON");
  Transaction transaction(db);
  start_leaving(db);
  Statement(db.handle(),
            "INSERT OR IGNORE INTO leaving SELECT id FROM calls WHERE name = ?1 COLLATE NOCASE "
            "UNION SELECT call FROM activities WHERE name = ?1 COLLATE NOCASE")
      .bind(name)
      .run();
  const long forgotten = delete_leaving(db);
  transaction.commit();
  // The old pages the write-ahead log still holds go into the file, overwritten.
  sqlite3_wal_checkpoint_v2(db.handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  return forgotten;
}

}  // namespace tav::history
