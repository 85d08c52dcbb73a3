// The record of calls measured beside its floors, in one run:
//
// 1. tavweb's CPU per refresh with the record on, on the busy demo board (tavsim's
//    simulation, 50 events between two refreshes as at 50 events a second and the
//    demo's DELAY 1000), against the same refreshes with it off: two boards played
//    from one seed, refreshed in turn, only the refreshes timed (the process's CPU,
//    every thread's; the recorder writes on the refresh's own, its retry thread only
//    wakes while paused, and a record that paused is reported as not measured).
// 2. A generated year of a busy board (16 nodes, 200 calls a day, 10 activities a
//    call) written as the recorder writes it: the file's size against the rows' raw
//    bytes (each integer as 8 bytes, each text as its UTF-8 bytes).
// 3. On that year: the last 20 callers, one day's timeline, a year's totals per
//    activity through the record's reader, against SQLite's own time for the same
//    statements with the same values stepped bare (the timeline's and the totals'
//    checked to give the reader's rows); the median of several runs. Beside them the
//    year's totals per activity read from the rows alone, as a file of the earlier
//    version gives them, the totals per day and per user, and one day's per user beside
//    the same statement reading every call of the year.
// 4. A call's end to its row on disk: the refresh that sees the end writes it
//    before it returns; the time it takes, and the row read back at once.
//
//   history_bench [--refreshes N]
#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/config_file.h"
#include "core/config_lookup.h"
#include "demo/board_simulator.h"
#include "history/activity_totals.h"
#include "history/record_queries.h"
#include "history/record_schema.h"
#include "history/record_statements.h"
#include "history/recorder.h"
#include "monitor/settings.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_files.h"
#include "web/board_listeners.h"
#include "web/board_replies.h"

namespace tav::bench {
namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

double process_cpu_us() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

class NoPause : public Pause {
 public:
  void pause(std::uint32_t) override {}
};

fs::path temporary_dir() {
  std::string pattern = (fs::temp_directory_path() / "tavhistory-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return pattern;
}

/// One demo board played by the simulator and refreshed as tavweb refreshes it.
struct PlayedBoard {
  PlayedBoard(const fs::path& dir, std::uint32_t seed)
      : board(dir.string() + "/"), simulator(files, pause, clock, board, seed) {
    std::string error;
    if (!simulator.set_up(error)) {
      std::fprintf(stderr, "history_bench: %s\n", error.c_str());
      std::exit(1);
    }
    FileService& settings_files = files;
    FileConfigLookup config(settings_files);
    HostValues values;
    values.system_dir.assign(board.c_str());
    values.config_dir.assign(board.c_str());
    values.node_count = 12;
    settings = read_settings(config, values);
    replies.emplace(settings, files, board, "", std::size_t(1) << 26);
  }
  void play(int events) {
    std::string error;
    for (int i = 0; i < events; ++i) {
      if (!simulator.step(error)) {
        std::fprintf(stderr, "history_bench: %s\n", error.c_str());
        std::exit(1);
      }
    }
  }
  /// One refresh at `moment`: its CPU time in microseconds.
  double refresh(const history::RefreshMoment& moment) {
    const double before = process_cpu_us();
    replies->refresh(moment.wall);
    listeners.refreshed(replies->board(), replies->changed(), moment);
    return process_cpu_us() - before;
  }

  std::string board;
  posix::PosixFileService files;
  NoPause pause;
  posix::PosixClock clock;
  demo::BoardSimulator simulator;
  MonitorSettings settings;
  std::optional<web::BoardReplies> replies;
  web::BoardListeners listeners;
};

struct RecordListener : web::BoardListener {
  explicit RecordListener(history::Recorder& recorder) : recorder(recorder) {}
  void refreshed(const std::vector<history::CallEvent>& events,
                 const history::RefreshMoment& moment) override {
    recorder.record(events, moment);
  }
  history::Recorder& recorder;
};

std::string format_figure(const char* format, double a, double b) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

void refresh_cpu(int refreshes) {
  const fs::path dir = temporary_dir();
  fs::create_directories(dir / "off");
  fs::create_directories(dir / "on");
  PlayedBoard off(dir / "off", 2027);
  PlayedBoard on(dir / "on", 2027);
  history::Recorder recorder((dir / "history.db").string(), {}, [](const std::string& said) {
    std::fprintf(stderr, "history_bench: %s\n", said.c_str());
  });
  RecordListener listener(recorder);
  on.listeners.add(listener);
  double off_us = 0, on_us = 0;
  long events = 0;
  const Steady::time_point start = Steady::now();
  for (int i = 0; i < refreshes; ++i) {
    off.play(50);
    on.play(50);
    const history::RefreshMoment moment{std::time(nullptr) + i, start + std::chrono::seconds(i)};
    // In turn, so that the machine's moods fall on both alike.
    if (i % 2 == 0) {
      off_us += off.refresh(moment);
      on_us += on.refresh(moment);
    } else {
      on_us += on.refresh(moment);
      off_us += off.refresh(moment);
    }
    events += long(on.replies->changed().size());
  }
  // A record that paused wrote nothing: its figure would flatter it.
  const std::string measured =
      recorder.paused() ? std::string("not measured: the record paused")
                        : format_figure("%.1f µs (%.3f times)", on_us / refreshes, on_us / off_us);
  std::printf(
      "| tavweb CPU per refresh with the record on, busy demo board (%d refreshes, "
      "%.1f lines changed each) | %.1f µs off | ≤ 1.05 times | %s |\n",
      refreshes, double(events) / refreshes, off_us / refreshes, measured.c_str());
  fs::remove_all(dir);
}

const char* const kNames[] = {"Jürgen Müller", "Björn Åkesson",  "François Léger", "Ulrike Weiß",
                              "Ana Peña",      "Sandra Köhler",  "Mike O'Hara",    "Lisa Chen",
                              "Tom Becker",    "Olaf Grabowski", "Guest",          "René Dubois"};
const char* const kActivities[] = {"Reading messages in FIDO.GER",
                                   "Browsing the file areas",
                                   "Uploading NEWFILES.LZH",
                                   "Chatting with the sysop",
                                   "Playing Trade Wars 2002",
                                   "Reading the bulletins",
                                   "Writing a message to the sysop",
                                   "Changing the terminal settings",
                                   "Lädt PKZ204G.EXE herunter",
                                   "Playing Legend of the Red Dragon",
                                   "Logging on",
                                   "Searching the file areas",
                                   "Reading mail",
                                   "Writing mail"};

struct Year {
  std::int64_t raw_bytes = 0;
  std::int64_t last_day = 0;  ///< the start of the year's last day
};

/// Writes a year as the recorder writes its rows, straight through SQL, in one
/// transaction a day.
Year generate_year(const std::string& path) {
  history::Database db(path, true);
  db.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
  history::prepare_record(db);
  std::mt19937 random(365);
  Year year;
  const std::int64_t first = 1767225600;  // 2026-01-01 00:00 UTC
  history::Statement call(db.handle(),
                          "INSERT INTO calls(node, name, start, start_known, end, end_known, "
                          "duration, gap) VALUES(?, ?, ?, 1, ?, 1, ?, 0)");
  history::Statement activity(db.handle(),
                              "INSERT INTO activities(call, seq, offset, duration, text, name) "
                              "VALUES(?, ?, ?, ?, ?, NULL)");
  history::Statement add_ended(db.handle(), history::add_ended_call_sql());
  for (int day = 0; day < 365; ++day) {
    history::Transaction transaction(db);
    const std::int64_t midnight = first + std::int64_t(day) * 86400;
    for (int n = 0; n < 200; ++n) {
      const int node = 1 + int(random() % 16);
      const std::int64_t start = midnight + std::int64_t(random() % 86000);
      const std::int64_t duration = 120 + std::int64_t(random() % 3000);
      const std::string name = kNames[random() % std::size(kNames)];
      call.bind(node, name, start, start + duration, duration).run();
      year.raw_bytes += 8 * 7 + std::int64_t(name.size());
      const std::int64_t id = db.last_row();
      for (int seq = 0; seq < 10; ++seq) {
        const std::string text = kActivities[random() % std::size(kActivities)];
        activity.bind(id, seq, duration * seq / 10, duration / 10, text).run();
        year.raw_bytes += 8 * 4 + std::int64_t(text.size());
      }
      add_ended.bind(id).run();
    }
    transaction.commit();
    year.last_day = midnight;
  }
  db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  return year;
}

template <class Run>
double median_ms(Run run, int times = 9) {
  std::vector<double> runs;
  for (int i = 0; i < times; ++i) {
    const Steady::time_point start = Steady::now();
    run();
    runs.push_back(std::chrono::duration<double, std::milli>(Steady::now() - start).count());
  }
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

/// Prepares `sql`, binds ?1 node 0 (every node), ?2 NULL (every name) and `values`
/// from ?3 on (none: NULL), and steps it to its end reading nothing: SQLite's own time
/// for the statement. The rows it gave.
long bare(sqlite3* db, const char* sql, std::initializer_list<std::optional<std::int64_t>> values) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  sqlite3_bind_int64(statement, 1, 0);
  sqlite3_bind_null(statement, 2);
  int index = 3;
  for (const std::optional<std::int64_t>& value : values) {
    if (value) {
      sqlite3_bind_int64(statement, index++, *value);
    } else {
      sqlite3_bind_null(statement, index++);
    }
  }
  long rows = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    ++rows;
  }
  sqlite3_finalize(statement);
  return rows;
}

/// The rows the timeline statement gives for `calls`: one per activity, one for a call
/// with none.
long timeline_rows(const std::vector<history::CallRow>& calls) {
  long rows = 0;
  for (const history::CallRow& call : calls) {
    rows += long(std::max<std::size_t>(call.activities.size(), 1));
  }
  return rows;
}

void year_of_calls() {
  const fs::path dir = temporary_dir();
  const std::string path = (dir / "year.db").string();
  const Year year = generate_year(path);
  const auto size = std::int64_t(fs::file_size(path));
  std::printf(
      "| a generated year of a busy board (16 nodes, 200 calls a day, 10 activities a "
      "call): database size | %.1f MB raw | ≤ 2 times | %.1f MB (%.2f times) |\n",
      double(year.raw_bytes) / 1e6, double(size) / 1e6, double(size) / double(year.raw_bytes));

  history::RecordReader reader(path);
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  const history::CallFilter all;
  history::CallFilter last_day;
  last_day.since = year.last_day;
  last_day.until = year.last_day + 86400;
  const history::SpanBounds day(last_day, false), year_rows(all, false), year_days(all, true);
  const double last_ours = median_ms([&] { reader.last_calls(all, 20); });
  const double last_bare = median_ms([&] {
    bare(db,
         "SELECT id, node, name, start, start_known, end, end_known, duration, gap, (SELECT text "
         "FROM (SELECT text, seq, coalesce(a.duration, calls.duration - a.offset) AS spent FROM "
         "activities a WHERE a.call = calls.id) ORDER BY spent DESC, seq LIMIT 1) FROM calls "
         "WHERE (?1 = 0 OR calls.node = ?1) AND (?2 IS NULL OR calls.name = ?2 COLLATE NOCASE) "
         "AND (?3 IS NULL OR coalesce(calls.end, calls.start + calls.duration) >= ?3) AND (?4 IS "
         "NULL OR calls.start < ?4) ORDER BY start DESC, id DESC LIMIT ?5",
         {std::nullopt, std::nullopt, 20});
  });
  // The floors are the reader's own statements with its values: the same rows and
  // columns, stepped with nothing read.
  long day_rows = 0, day_bare_rows = 0, totals_rows = 0, totals_bare_rows = 0;
  const double day_ours = median_ms([&] {
    day_rows = timeline_rows(reader.calls_between(*last_day.since, *last_day.until, all));
  });
  const double day_bare = median_ms([&] {
    day_bare_rows = bare(db, history::timeline_statement(),
                         {day.since, day.until, day.lower_end, day.upper_start});
  });
  const double totals_ours =
      median_ms([&] { totals_rows = long(reader.totals_per_activity(all).size()); }, 5);
  const double totals_bare = median_ms(
      [&] {
        totals_bare_rows = bare(db, history::activity_totals_statement(true),
                                {year_days.since, year_days.until, year_days.lower_end,
                                 year_days.upper_start, year_days.first_day, year_days.end_day});
      },
      5);
  const double totals_from_rows = median_ms(
      [&] {
        bare(db, history::activity_totals_statement(false),
             {year_rows.since, year_rows.until, year_rows.lower_end, year_rows.upper_start});
      },
      3);
  if (day_rows != day_bare_rows || totals_rows != totals_bare_rows) {
    std::fprintf(stderr, "history_bench: the floors gave other rows (%ld/%ld, %ld/%ld)\n", day_rows,
                 day_bare_rows, totals_rows, totals_bare_rows);
    std::exit(1);
  }
  std::printf(
      "| last 20 callers; one day's timeline; a year's totals per activity | SQLite's own "
      "time for the bare query: %.2f / %.2f / %.1f ms | each ≤ 1.5 times, and ≤ 5 / 20 / "
      "200 ms | %.2f / %.2f / %.1f ms (%.2f / %.2f / %.2f times) |\n",
      last_bare, day_bare, totals_bare, last_ours, day_ours, totals_ours, last_ours / last_bare,
      day_ours / day_bare, totals_ours / totals_bare);
  const double per_day = median_ms([&] { reader.totals_per_day(all); }, 5);
  const double per_user = median_ms([&] { reader.totals_per_user(all); }, 5);
  const double day_per_user = median_ms([&] { reader.totals_per_user(last_day); });
  // The same day's totals with every call of the year read and judged, as without the
  // indices.
  const double day_per_user_scan = median_ms([&] {
    bare(db,
         "SELECT coalesce(name, ''), count(*), sum(duration) AS seconds FROM calls WHERE (?1 = 0 "
         "OR calls.node = ?1) AND (?2 IS NULL OR calls.name = ?2 COLLATE NOCASE) AND (?3 IS NULL "
         "OR coalesce(calls.end, calls.start + calls.duration) >= ?3) AND (?4 IS NULL OR "
         "calls.start < ?4) GROUP BY name ORDER BY seconds DESC, 1",
         {last_day.since, last_day.until});
  });
  std::printf(
      "| a year's totals per activity from the rows alone (a file of the earlier version); per "
      "day; per user; one day's per user | — (one day's with every call read: %.2f ms) | "
      "≤ 200 ms | %.1f / %.1f / %.1f / %.2f ms |\n",
      day_per_user_scan, totals_from_rows, per_day, per_user, day_per_user);
  sqlite3_close(db);
  fs::remove_all(dir);
}

void end_to_disk() {
  const fs::path dir = temporary_dir();
  const std::string path = (dir / "history.db").string();
  std::vector<double> times;
  int written = 0, rounds = 50;
  {
    history::Recorder recorder(path, {}, [](const std::string&) {});
    history::CallEvents calls;
    history::ShownBoard board;
    const Steady::time_point origin = Steady::now();
    history::Database reader(path, false);
    for (int round = 0; round < rounds; ++round) {
      const auto moment = [&](int second) {
        return history::RefreshMoment{std::time_t(1800000000 + round * 100 + second),
                                      origin + std::chrono::seconds(round * 100 + second)};
      };
      recorder.record(calls.refresh({board.line({1, "Anna", "Mail"})}, moment(0)), moment(0));
      const history::RefreshMoment end = moment(30);
      const std::vector<history::CallEvent> events =
          calls.refresh({board.line({1, "No User OnLine", "Waiting"})}, end);
      const Steady::time_point before = Steady::now();
      recorder.record(events, end);
      times.push_back(std::chrono::duration<double, std::micro>(Steady::now() - before).count());
      history::Statement ended(reader.handle(), "SELECT count(*) FROM calls WHERE end IS NOT NULL");
      ended.step();
      written = int(ended.integer(0));
    }
  }
  std::sort(times.begin(), times.end());
  std::printf(
      "| a call's end to its row on disk | — | within one refresh | in the refresh that "
      "sees it: %d of %d ends read back at once, written in %.0f µs (median) |\n",
      written, rounds, times[times.size() / 2]);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tav::bench

int main(int argc, char** argv) {
  int refreshes = 600;
  if (argc == 3 && std::strcmp(argv[1], "--refreshes") == 0) {
    refreshes = std::atoi(argv[2]);
  }
  std::printf("| measure | floor | goal | now |\n|---|---|---|---|\n");
  tav::bench::refresh_cpu(refreshes);
  tav::bench::year_of_calls();
  tav::bench::end_to_disk();
  return 0;
}
