#include "history/recorder.h"

#include <algorithm>
#include <filesystem>

#include "history/activity_totals.h"
#include "history/record_schema.h"
#include "outside/board_snapshot.h"

namespace tav::history {
namespace {

/// How long a paused record waits before it tries again.
constexpr std::chrono::seconds kRetryAfter{5};
/// How often the open calls' durations are written when nothing else is.
constexpr std::chrono::seconds kHeartbeat{10};
/// How often the time of the last refresh is written when nothing else is: a crash
/// loses the time of a call since then.
constexpr std::chrono::seconds kSeenEvery{1};
/// How long the writer waits for a lock another connection holds: the live board's
/// refresh waits with it.
constexpr int kWriterBusyMs = 100;

std::int64_t seconds_of(std::chrono::steady_clock::duration duration) {
  return std::max<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(duration).count(),
                                0);
}

/// Tells two texts apart, for the calls a restart finds open: a big board may have
/// tens of thousands, whose texts need not all be held.
std::uint64_t text_hash(const std::string& text) {
  return std::hash<std::string>()(text);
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
/// takes it; each finds the rows it changes by the node's open call, so that writes
/// which waited apply in order as they would have then.
struct Recorder::Write {
  enum class Kind {
    begin,
    resume,
    change,
    end,
    free,
    close_left,
    close_free_left,
    seen,
    seen_at,
    cleanup
  };
  Kind kind = Kind::begin;
  int node = 0;
  std::optional<std::string> name;
  std::string activity;  ///< UTF-8
  std::int64_t start = 0;
  bool start_known = true;
  std::int64_t at = 0;
  /// change: seconds into the call; end, resume: the call's duration; resume: the gap
  /// in `gap`.
  std::int64_t offset = 0;
  std::int64_t gap = 0;
  std::int64_t free_duration = -1;  ///< the node's open free activity's, -1: none
  std::vector<std::pair<int, std::int64_t>> durations;  ///< seen: the open calls'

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
    pause(error, std::chrono::steady_clock::now());
  }
}

Recorder::~Recorder() {
  if (writing() && first_moment_) {
    flush(last_moment_);
  }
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
      if (!is_corrupt(error) || attempt > 0) {
        throw;
      }
      set_aside_corrupt_file(error.what());
    }
  }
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

void Recorder::set_aside_corrupt_file(const std::string& why) {
  db_.reset();
  statements_.clear();
  const std::string aside = corrupt_copy_name(path_, std::time(nullptr));
  std::error_code ignored;
  std::filesystem::rename(path_, aside);
  std::filesystem::rename(path_ + "-wal", aside + "-wal", ignored);
  std::filesystem::remove(path_ + "-shm", ignored);
  say_("the record " + path_ + " is damaged (" + why + "): kept aside as " + aside +
       ", a new record is started");
}

void Recorder::pause(const DatabaseError& error, std::chrono::steady_clock::time_point now) {
  if (!paused_) {
    paused_ = true;
    say_("the record " + path_ + " cannot be written (" + reason_of(error) +
         "): it pauses, keeps what it would write and tries again as the board changes, at "
         "most every " +
         std::to_string(kRetryAfter.count()) + " s; the live board goes on");
  }
  next_try_ = now + kRetryAfter;
}

Recorder::OpenCall& Recorder::open_call(int node) {
  if (open_.size() < std::size_t(node)) {
    open_.resize(std::size_t(node));
  }
  return open_[std::size_t(node - 1)];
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
                 "SELECT node, name, duration, start, (SELECT text FROM activities "
                 "WHERE call = id ORDER BY seq DESC LIMIT 1) FROM calls WHERE end IS NULL");
  while (open.step()) {
    // Its duration was last written at durations_at; the run went on to last_seen_.
    const std::int64_t start = open.integer(3);
    const std::int64_t duration =
        open.integer(2) +
        std::max<std::int64_t>(std::int64_t(last_seen_) - std::max(durations_at, start), 0);
    const auto node = std::size_t(open.integer(0));
    if (node >= 1) {
      if (left_open_.size() < node) {
        left_open_.resize(node);
      }
      left_open_[node - 1] = {true, text_hash(open.text(1)), duration, text_hash(open.text(4))};
    }
  }
}

std::optional<std::string> Recorder::stored_name(const std::string& name) const {
  return options_.names ? std::optional(utf8_of_cp437(name)) : std::nullopt;
}

void Recorder::take(const CallEvent& event, const RefreshMoment& moment, bool first) {
  const int node = event.node;
  LeftOpen* const left =
      std::size_t(node) <= left_open_.size() && left_open_[std::size_t(node - 1)].open
          ? &left_open_[std::size_t(node - 1)]
          : nullptr;
  const auto free_duration = [&] {
    const auto since = free_since_.find(node);
    if (since == free_since_.end()) {
      return std::int64_t(-1);
    }
    const std::int64_t duration = seconds_of(moment.steady - since->second);
    free_since_.erase(since);
    return duration;
  };
  Write write = Write::of(Write::Kind::begin, node);
  write.name = stored_name(event.name);
  write.activity = utf8_of_cp437(event.activity);
  write.start = event.start;
  write.start_known = event.start_known;
  write.at = event.at;
  switch (event.kind) {
    case CallEventKind::began:
      if (first && left != nullptr && (!options_.names || left->name == text_hash(*write.name))) {
        // The same caller on the same node as when the last run stopped: one call,
        // with the time nobody watched marked as its gap.
        const std::int64_t gap = std::max<std::int64_t>(moment.wall - last_seen_, 0);
        const std::int64_t before = left->duration + gap;
        open_call(node) = {true, std::chrono::seconds(before), moment.steady};
        write.kind = Write::Kind::resume;
        write.offset = before;
        write.gap = gap;
        const bool activity_changed = left->activity != text_hash(write.activity);
        left->open = false;
        waiting_.push_back(write);
        if (activity_changed) {
          write.kind = Write::Kind::change;
          waiting_.push_back(std::move(write));
        }
        return;
      }
      open_call(node) = {true, std::chrono::seconds(0), moment.steady - event.elapsed};
      write.kind = Write::Kind::begin;
      write.free_duration = free_duration();
      break;
    case CallEventKind::changed: {
      const OpenCall& call = open_call(node);
      write.kind = Write::Kind::change;
      write.offset = call.before.count() + seconds_of(moment.steady - call.steady_begin);
      break;
    }
    case CallEventKind::ended: {
      OpenCall& call = open_call(node);
      write.kind = Write::Kind::end;
      write.offset = call.before.count() + seconds_of(moment.steady - call.steady_begin);
      call.open = false;
      break;
    }
    case CallEventKind::free_activity:
      write.kind = Write::Kind::free;
      write.name.reset();
      write.free_duration = free_duration();
      free_since_[node] = moment.steady;
      break;
  }
  if (left != nullptr) {
    waiting_.push_back(close_left(node, *left));
    left->open = false;
  }
  waiting_.push_back(std::move(write));
}

void Recorder::heartbeat(const RefreshMoment& moment) {
  Write seen = Write::of(Write::Kind::seen);
  seen.at = moment.wall;
  for (std::size_t i = 0; i < open_.size(); ++i) {
    if (const OpenCall& call = open_[i]; call.open) {
      seen.durations.emplace_back(
          int(i + 1), call.before.count() + seconds_of(moment.steady - call.steady_begin));
    }
  }
  waiting_.push_back(std::move(seen));
  next_heartbeat_ = moment.steady + kHeartbeat;
}

void Recorder::record(const std::vector<CallEvent>& events, const RefreshMoment& moment) {
  if (!writing()) {
    return;
  }
  last_moment_ = moment;
  if (!first_moment_) {
    first_moment_ = moment;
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
  } else if (moment.steady >= next_seen_ && waiting_.empty()) {
    waiting_.push_back(Write::of(Write::Kind::seen_at));
  }
  while (waiting_.size() > kMostWaitingWrites) {
    waiting_.pop_front();
    ++dropped_;
  }
  if (!waiting_.empty()) {
    write_waiting(moment);
  }
}

Recorder::Write Recorder::close_left(int node, const LeftOpen& left) {
  Write close = Write::of(Write::Kind::close_left, node);
  close.offset = left.duration;
  return close;
}

void Recorder::close_left_open() {
  // The calls of the last run whose callers had gone at the first refresh ended while
  // nobody watched.
  for (std::size_t i = 0; i < left_open_.size(); ++i) {
    if (left_open_[i].open) {
      waiting_.push_back(close_left(int(i + 1), left_open_[i]));
    }
  }
  left_open_ = {};
}

void Recorder::flush(const RefreshMoment& moment) {
  if (!writing()) {
    return;
  }
  close_left_open();
  heartbeat(moment);
  next_try_ = moment.steady;
  write_waiting(moment);
}

void Recorder::write_waiting(const RefreshMoment& moment) {
  if (waiting_.empty() || (paused_ && moment.steady < next_try_)) {
    return;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      if (db_ == nullptr) {
        open();
      }
      Transaction transaction(*db_);
      for (const Write& write : waiting_) {
        apply(write);
      }
      sql("INSERT OR REPLACE INTO state(key, value) VALUES('last_seen', ?)")
          .bind(std::int64_t(moment.wall))
          .run();
      transaction.commit();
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
      return;
    } catch (const DatabaseError& error) {
      if (is_corrupt(error) && attempt == 0) {
        set_aside_corrupt_file(error.what());
        continue;  // the writes that waited go into the new file
      }
      pause(error, moment.steady);
      return;
    }
  }
}

void Recorder::apply(const Write& write) {
  const auto open_call = [&]() -> std::optional<std::int64_t> {
    Statement& open = sql("SELECT id FROM calls WHERE node = ? AND end IS NULL ORDER BY id DESC");
    open.bind(write.node);
    if (!open.step()) {
      return std::nullopt;
    }
    const std::int64_t id = open.integer(0);
    open.reset();
    return id;
  };
  const auto close_free = [&] {
    if (write.free_duration >= 0) {
      sql("UPDATE free_activities SET duration = ? WHERE node = ? AND duration IS NULL")
          .bind(write.free_duration, write.node)
          .run();
    }
  };
  const auto close_activity = [&](std::int64_t call, std::int64_t offset) {
    sql("UPDATE activities SET duration = max(? - offset, 0) WHERE call = ? AND duration IS NULL")
        .bind(offset, call)
        .run();
  };
  switch (write.kind) {
    case Write::Kind::begin:
      close_free();
      if (const auto stale = open_call()) {
        close_activity(*stale, 0);  // a call this record never saw end; not expected
        sql("UPDATE calls SET end = start + duration, end_known = 0 WHERE id = ?")
            .bind(*stale)
            .run();
        sql(add_ended_call_sql()).bind(*stale).run();
      }
      sql("INSERT INTO calls(node, name, start, start_known) VALUES(?, ?, ?, ?)")
          .bind(write.node, write.name, write.start, int(write.start_known))
          .run();
      sql("INSERT INTO activities(call, seq, offset, text) VALUES(?, 0, 0, ?)")
          .bind(db_->last_row(), write.activity)
          .run();
      return;
    case Write::Kind::resume:
      sql("UPDATE calls SET gap = gap + ?, duration = ? WHERE node = ? AND end IS NULL")
          .bind(write.gap, write.offset, write.node)
          .run();
      return;
    case Write::Kind::change:
      if (const auto call = open_call()) {
        close_activity(*call, write.offset);
        Statement& call_name = sql("SELECT name FROM calls WHERE id = ?");
        call_name.bind(*call);
        const bool same_name = call_name.step() && !call_name.is_null(0) && write.name &&
                               call_name.text(0) == *write.name;
        call_name.reset();
        sql("INSERT INTO activities(call, seq, offset, text, name) VALUES(?, (SELECT "
            "coalesce(max(seq) + 1, 0) FROM activities WHERE call = ?), ?, ?, ?)")
            .bind(*call, *call, write.offset, write.activity, same_name ? std::nullopt : write.name)
            .run();
      }
      return;
    case Write::Kind::end:
      if (const auto call = open_call()) {
        close_activity(*call, write.offset);
        sql("UPDATE calls SET end = ?, duration = ? WHERE id = ?")
            .bind(write.at, write.offset, *call)
            .run();
        sql(add_ended_call_sql()).bind(*call).run();
      }
      return;
    case Write::Kind::free:
      close_free();
      sql("INSERT INTO free_activities(node, start, text) VALUES(?, ?, ?)")
          .bind(write.node, write.start, write.activity)
          .run();
      return;
    case Write::Kind::close_left:
      if (const auto call = open_call()) {
        close_activity(*call, write.offset);
        sql("UPDATE calls SET duration = ?, end = start + ?, end_known = 0 WHERE id = ?")
            .bind(write.offset, write.offset, *call)
            .run();
        sql(add_ended_call_sql()).bind(*call).run();
      }
      return;
    case Write::Kind::close_free_left:
      sql("UPDATE free_activities SET duration = max(? - start, 0) WHERE duration IS NULL")
          .bind(write.at)
          .run();
      return;
    case Write::Kind::seen:
      for (const auto& [node, duration] : write.durations) {
        sql("UPDATE calls SET duration = ? WHERE node = ? AND end IS NULL")
            .bind(duration, node)
            .run();
      }
      sql("INSERT OR REPLACE INTO state(key, value) VALUES('durations_at', ?)")
          .bind(write.at)
          .run();
      return;
    case Write::Kind::seen_at:
      return;  // the batch's time is written with every batch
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
