// What the record tells, read-only: the last callers, the calls of a span of time with
// the activities inside them (a day's timeline), the totals per day, activity and user,
// and the peaks. tavlast and tavweb's pages read the record through this alone. Every
// filter is bound as a value; no text given by a user ever becomes SQL.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/database.h"

namespace tav::history {

/// An activity inside a call.
struct ActivitySpan {
  std::string text;                 ///< UTF-8, as shown
  std::int64_t offset = 0;          ///< seconds into the call it began
  std::int64_t duration = 0;        ///< seconds (one still shown: up to the last write)
  std::optional<std::string> name;  ///< the name shown meanwhile, where it was another
};

struct CallRow {
  std::int64_t id = 0;
  int node = 0;
  std::optional<std::string> name;       ///< UTF-8 as shown; none when names are not kept
  std::int64_t start = 0;                ///< UTC seconds
  bool start_known = true;               ///< false: already on line when the record began
  std::optional<std::int64_t> end;       ///< UTC seconds; none while on line
  bool end_known = true;                 ///< false: it ended while nothing recorded
  std::int64_t duration = 0;             ///< seconds, steady (open: up to the last write)
  std::int64_t gap = 0;                  ///< seconds of it nothing recorded
  std::string most;                      ///< the activity it spent the most time in
  std::vector<ActivitySpan> activities;  ///< for a timeline
};

/// Which calls: every field left empty takes all.
struct CallFilter {
  int node = 0;                       ///< 0: every node
  std::optional<std::string> name;    ///< as shown, letter case aside
  std::optional<std::int64_t> since;  ///< calls on line at or after (UTC seconds)
  std::optional<std::int64_t> until;  ///< calls begun before
};

/// A line of totals: a day ("YYYY-MM-DD", local), an activity or a name.
struct Total {
  std::string key;
  std::int64_t calls = 0;
  std::int64_t seconds = 0;
  bool operator==(const Total&) const = default;
};

struct Peaks {
  std::int64_t most_at_once = 0;     ///< the most calls at one time
  std::int64_t most_at_once_at = 0;  ///< when that was first so (UTC seconds)
  std::string busiest_hour;          ///< "YYYY-MM-DD HH" (local), the most calls begun
  std::int64_t busiest_hour_calls = 0;
  std::string busiest_day;  ///< "YYYY-MM-DD" (local), the most calls
  std::int64_t busiest_day_calls = 0;
};

class RecordReader {
 public:
  /// Opens the record at `path` read-only; throws a DatabaseError when it cannot (the
  /// file missing, of a newer version, no record).
  explicit RecordReader(const std::string& path);

  /// The `limit` calls begun last, the latest first.
  std::vector<CallRow> last_calls(const CallFilter& filter, int limit);
  /// The calls on line at some time in [from, to), by node and start, with their
  /// activities.
  std::vector<CallRow> calls_between(std::int64_t from, std::int64_t to, const CallFilter& filter);

  std::vector<Total> totals_per_day(const CallFilter& filter);
  std::vector<Total> totals_per_activity(const CallFilter& filter);
  std::vector<Total> totals_per_user(const CallFilter& filter);
  Peaks peaks(const CallFilter& filter);

 private:
  /// The totals `select` on `calls` gives, grouped and ordered by `group`, of the calls
  /// `filter` takes.
  std::vector<Total> totals(const char* select, const char* group, const CallFilter& filter);

  Database db_;
  bool has_totals_ = false;  ///< the file keeps the totals per hour and activity
};

}  // namespace tav::history
