#include "history/record_queries.h"

#include <algorithm>
#include <map>

#include "history/record_schema.h"
#include "history/record_statements.h"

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

/// The call of the row `query` stands on, from its first columns (those of
/// TAV_CALL_COLUMNS but the last).
CallRow call_of(const Statement& query) {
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
  return row;
}

/// The totals `query` gives: key, calls, seconds.
std::vector<Total> totals_of(Statement& query) {
  std::vector<Total> rows;
  while (query.step()) {
    rows.push_back({query.text(0), query.integer(1), query.integer(2)});
  }
  return rows;
}

}  // namespace

RecordReader::RecordReader(const std::string& path) : db_(path, false) {
  has_totals_ = check_record_version(db_) >= 2;
}

std::vector<CallRow> RecordReader::last_calls(const CallFilter& filter, int limit) {
  Statement query(db_.handle(), TAV_CALL_COLUMNS "WHERE " TAV_CALL_FILTER
                                                 " ORDER BY start DESC, id DESC LIMIT ?5");
  query.bind(filter.node, filter.name, filter.since, filter.until, limit);
  std::vector<CallRow> rows;
  while (query.step()) {
    rows.push_back(call_of(query));
    rows.back().most = query.text(9);
  }
  return rows;
}

std::vector<CallRow> RecordReader::calls_between(std::int64_t from, std::int64_t to,
                                                 const CallFilter& filter) {
  CallFilter span = filter;
  span.since = span.since ? std::max(*span.since, from) : from;
  span.until = span.until ? std::min(*span.until, to) : to;
  const SpanBounds bounds(span, false);
  // The calls and their activities in one pass: a call's columns on each of its
  // activities' rows, which come in order.
  Statement query(db_.handle(), timeline_statement());
  query.bind(filter.node, filter.name, bounds.since, bounds.until, bounds.lower_end,
             bounds.upper_start);
  std::vector<CallRow> rows;
  std::int64_t most_spent = 0;
  while (query.step()) {
    if (rows.empty() || rows.back().id != query.integer(0)) {
      rows.push_back(call_of(query));
    }
    CallRow& call = rows.back();
    if (query.is_null(9)) {
      continue;
    }
    const std::int64_t spent = query.integer(11);
    ActivitySpan activity{query.text(9), query.integer(10), std::max<std::int64_t>(spent, 0),
                          std::nullopt};
    if (!query.is_null(12)) {
      activity.name = query.text(12);
    }
    // The first of the longest, as TAV_CALL_COLUMNS picks it.
    if (call.activities.empty() || spent > most_spent) {
      call.most = activity.text;
      most_spent = spent;
    }
    call.activities.push_back(std::move(activity));
  }
  return rows;
}

std::vector<Total> RecordReader::totals(const char* select, const char* group,
                                        const CallFilter& filter) {
  // A span that begins somewhere takes its calls through the indices; the whole record
  // is read quickest as it lies.
  if (!filter.since) {
    Statement query(db_.handle(), std::string(select) + " WHERE " TAV_CALL_FILTER + group);
    bind_filter(query, filter);
    return totals_of(query);
  }
  const SpanBounds bounds(filter, false);
  Statement query(db_.handle(),
                  std::string(select) + " WHERE " + calls_in_span_condition() + group);
  query.bind(filter.node, filter.name, bounds.since, bounds.until, bounds.lower_end,
             bounds.upper_start);
  return totals_of(query);
}

std::vector<Total> RecordReader::totals_per_day(const CallFilter& filter) {
  return totals(
      "SELECT date(start, 'unixepoch', 'localtime') AS day, count(*), sum(duration) FROM calls",
      " GROUP BY day ORDER BY day", filter);
}

std::vector<Total> RecordReader::totals_per_activity(const CallFilter& filter) {
  // The ended calls of the days the span holds whole come from the totals; the rest,
  // and every call of a node's or a name's totals, from the rows.
  const bool whole_days = has_totals_ && filter.node == 0 && !filter.name;
  const SpanBounds bounds(filter, whole_days);
  Statement query(db_.handle(), activity_totals_statement(has_totals_));
  const auto bind = [&](auto... days) {
    query.bind(filter.node, filter.name, bounds.since, bounds.until, bounds.lower_end,
               bounds.upper_start, days...);
  };
  if (has_totals_) {
    bind(bounds.first_day, bounds.end_day);
  } else {
    bind();  // an older file, read as it is
  }
  return totals_of(query);
}

std::vector<Total> RecordReader::totals_per_user(const CallFilter& filter) {
  return totals("SELECT coalesce(name, ''), count(*), sum(duration) AS seconds FROM calls",
                " GROUP BY name ORDER BY seconds DESC, 1", filter);
}

Peaks RecordReader::peaks(const CallFilter& filter) {
  Peaks peaks;
  // A call of under a second is on line for its second: ended at its start, it would
  // go off before it came on and count for nobody.
  Statement spans(db_.handle(),
                  "SELECT start, start + max(duration, 1) FROM calls WHERE " TAV_CALL_FILTER);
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
