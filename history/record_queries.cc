#include "history/record_queries.h"

#include <algorithm>
#include <map>

#include "history/record_schema.h"

namespace tav::history {
namespace {

// The filter on the table `calls`, its values bound as ?1 to ?4 (see bind_filter).
#define TAV_CALL_FILTER                                                                 \
  "(?1 = 0 OR calls.node = ?1) AND (?2 IS NULL OR calls.name = ?2 COLLATE NOCASE) AND " \
  "(?3 IS NULL OR coalesce(calls.end, calls.start + calls.duration) >= ?3) AND "        \
  "(?4 IS NULL OR calls.start < ?4)"

// A call's columns, as calls() reads them; the last is the activity it spent the most
// time in (one still shown counts up to the call's last written duration).
#define TAV_CALL_COLUMNS                                                                    \
  "SELECT id, node, name, start, start_known, end, end_known, duration, gap, (SELECT text " \
  "FROM (SELECT text, seq, coalesce(a.duration, calls.duration - a.offset) AS spent FROM "  \
  "activities a WHERE a.call = calls.id) ORDER BY spent DESC, seq LIMIT 1) FROM calls "

Statement& bind_filter(Statement& statement, const CallFilter& filter) {
  return statement.bind(filter.node, filter.name, filter.since, filter.until);
}

}  // namespace

RecordReader::RecordReader(const std::string& path) : db_(path, false) {
  check_record_version(db_);
}

std::vector<CallRow> RecordReader::calls(Statement& query) {
  std::vector<CallRow> rows;
  while (query.step()) {
    CallRow row;
    row.id = query.integer(0);
    row.node = int(query.integer(1));
    if (!query.is_null(2)) {
      row.name = query.text(2);
    }
    row.start = query.integer(3);
    row.start_known = query.integer(4) != 0;
    if (!query.is_null(5)) {
      row.end = query.integer(5);
    }
    row.end_known = query.integer(6) != 0;
    row.duration = query.integer(7);
    row.gap = query.integer(8);
    row.most = query.text(9);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<CallRow> RecordReader::last_calls(const CallFilter& filter, int limit) {
  Statement query(db_.handle(), TAV_CALL_COLUMNS "WHERE " TAV_CALL_FILTER
                                                 " ORDER BY start DESC, id DESC LIMIT ?5");
  query.bind(filter.node, filter.name, filter.since, filter.until, limit);
  return calls(query);
}

std::vector<CallRow> RecordReader::calls_between(std::int64_t from, std::int64_t to,
                                                 const CallFilter& filter) {
  CallFilter span = filter;
  span.since = span.since ? std::max(*span.since, from) : from;
  span.until = span.until ? std::min(*span.until, to) : to;
  // Calls begun up to a week before may still be on line in the span; the index on the
  // start keeps the search to those.
  Statement query(db_.handle(), TAV_CALL_COLUMNS "WHERE " TAV_CALL_FILTER
                                                 " AND start >= ?3 - 86400 * 7"
                                                 " ORDER BY node, start, id");
  bind_filter(query, span);
  std::vector<CallRow> rows = calls(query);
  // The activities of all of them in one pass, in the same order.
  Statement activities(db_.handle(),
                       "SELECT calls.id, a.text, a.offset, coalesce(a.duration, calls.duration - "
                       "a.offset), a.name FROM calls JOIN activities a ON a.call = calls.id "
                       "WHERE " TAV_CALL_FILTER
                       " AND start >= ?3 - 86400 * 7 ORDER BY calls.node, calls.start, calls.id, "
                       "a.seq");
  bind_filter(activities, span);
  std::size_t row = 0;
  while (activities.step()) {
    const std::int64_t id = activities.integer(0);
    while (row < rows.size() && rows[row].id != id) {
      ++row;  // a call that began while the first query ran is not in `rows`
    }
    if (row == rows.size()) {
      break;
    }
    ActivitySpan span_of{activities.text(1), activities.integer(2),
                         std::max<std::int64_t>(activities.integer(3), 0), std::nullopt};
    if (!activities.is_null(4)) {
      span_of.name = activities.text(4);
    }
    rows[row].activities.push_back(std::move(span_of));
  }
  return rows;
}

std::vector<Total> RecordReader::totals(const char* sql, const CallFilter& filter) {
  Statement query(db_.handle(), sql);
  bind_filter(query, filter);
  std::vector<Total> rows;
  while (query.step()) {
    rows.push_back({query.text(0), query.integer(1), query.integer(2)});
  }
  return rows;
}

std::vector<Total> RecordReader::totals_per_day(const CallFilter& filter) {
  return totals(
      "SELECT date(start, 'unixepoch', 'localtime') AS day, count(*), sum(duration) FROM calls "
      "WHERE " TAV_CALL_FILTER " GROUP BY day ORDER BY day",
      filter);
}

std::vector<Total> RecordReader::totals_per_activity(const CallFilter& filter) {
  return totals(
      "SELECT activities.text, count(DISTINCT call), sum(max(coalesce(activities.duration, "
      "calls.duration - offset), 0)) AS seconds FROM calls JOIN activities ON call = calls.id "
      "WHERE " TAV_CALL_FILTER " GROUP BY activities.text ORDER BY seconds DESC, 1",
      filter);
}

std::vector<Total> RecordReader::totals_per_user(const CallFilter& filter) {
  return totals(
      "SELECT coalesce(name, ''), count(*), sum(duration) AS seconds FROM calls "
      "WHERE " TAV_CALL_FILTER " GROUP BY name ORDER BY seconds DESC, 1",
      filter);
}

Peaks RecordReader::peaks(const CallFilter& filter) {
  Peaks peaks;
  Statement spans(db_.handle(), "SELECT start, start + duration FROM calls WHERE " TAV_CALL_FILTER);
  bind_filter(spans, filter);
  std::vector<std::pair<std::int64_t, int>> changes;  // an end before a start at one time
  while (spans.step()) {
    changes.emplace_back(spans.integer(0), 1);
    changes.emplace_back(spans.integer(1), -1);
  }
  std::sort(changes.begin(), changes.end());
  std::int64_t on_line = 0;
  for (const auto& [at, change] : changes) {
    on_line += change;
    if (on_line > peaks.most_at_once) {
      peaks.most_at_once = on_line;
      peaks.most_at_once_at = at;
    }
  }
  const auto busiest = [&](const char* sql, std::string& key, std::int64_t& calls) {
    Statement query(db_.handle(), sql);
    bind_filter(query, filter);
    if (query.step()) {
      key = query.text(0);
      calls = query.integer(1);
    }
  };
  busiest(
      "SELECT strftime('%Y-%m-%d %H', start, 'unixepoch', 'localtime') AS hour, count(*) "
      "AS calls FROM calls WHERE " TAV_CALL_FILTER
      " GROUP BY hour ORDER BY calls DESC, hour LIMIT 1",
      peaks.busiest_hour, peaks.busiest_hour_calls);
  busiest(
      "SELECT date(start, 'unixepoch', 'localtime') AS day, count(*) AS calls FROM calls "
      "WHERE " TAV_CALL_FILTER " GROUP BY day ORDER BY calls DESC, day LIMIT 1",
      peaks.busiest_day, peaks.busiest_day_calls);
  return peaks;
}

}  // namespace tav::history
