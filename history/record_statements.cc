#include "history/record_statements.h"

#include <algorithm>

#include "history/activity_totals.h"

namespace tav::history {
namespace {

// The node and the name of a filter.
#define TAV_NODE_AND_NAME \
  "(?1 = 0 OR calls.node = ?1) AND (?2 IS NULL OR calls.name = ?2 COLLATE NOCASE)"

// The calls on line at some time in [?3, ?4) whose rows are read: the ended ones begun
// in [?3, ?5) or [?6, ?4), those begun before ?3 that ended at or after it, and the
// calls still on line. Each part takes its own index: the start's, the end's (the
// unary plus keeps the start's off), the open calls'.
#define TAV_CALLS_IN_SPAN                                                                   \
  "calls.id IN (SELECT id FROM calls WHERE start >= ?3 AND start < ?5 AND end IS NOT NULL " \
  "UNION ALL SELECT id FROM calls WHERE start >= ?6 AND start < ?4 AND end IS NOT NULL "    \
  "UNION ALL SELECT id FROM calls WHERE end >= ?3 AND +start < ?3 "                         \
  "UNION ALL SELECT id FROM calls WHERE end IS NULL AND +start < ?4 AND start + duration >= ?3)"

// The totals per activity of the rows TAV_CALLS_IN_SPAN reads.
#define TAV_ROWS_TOTALS                                                                 \
  "SELECT text, sum(callers), sum(seconds) AS total FROM (SELECT a.text AS text, "      \
  "count(DISTINCT calls.id) AS callers, sum(max(coalesce(a.duration, calls.duration - " \
  "a.offset), 0)) AS seconds FROM calls JOIN activities a ON a.call = calls.id "        \
  "WHERE " TAV_NODE_AND_NAME " AND " TAV_CALLS_IN_SPAN " GROUP BY a.text"

/// Times no call reaches, for a span open at one end.
constexpr std::int64_t kLongAgo = -(std::int64_t(1) << 50);
constexpr std::int64_t kFarAhead = std::int64_t(1) << 50;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && a < 0);
}

}  // namespace

SpanBounds::SpanBounds(const CallFilter& filter, bool from_totals)
    : since(filter.since.value_or(kLongAgo)),
      until(std::max(filter.until.value_or(kFarAhead), since)) {
  first_day = -floor_div(-since, kTotalsDay);
  end_day = floor_div(until, kTotalsDay);
  if (!from_totals || end_day <= first_day) {
    first_day = end_day = 0;
    lower_end = upper_start = until;
  } else {
    lower_end = first_day * kTotalsDay;
    upper_start = end_day * kTotalsDay;
  }
}

const char* calls_in_span_condition() {
  return TAV_NODE_AND_NAME " AND " TAV_CALLS_IN_SPAN;
}

const char* timeline_statement() {
  return "SELECT calls.id, node, calls.name, start, start_known, end, end_known, "
         "calls.duration, gap, a.text, a.offset, coalesce(a.duration, calls.duration - "
         "a.offset), a.name FROM calls LEFT JOIN activities a ON a.call = calls.id "
         "WHERE " TAV_NODE_AND_NAME " AND " TAV_CALLS_IN_SPAN
         " ORDER BY calls.node, calls.start, calls.id, a.seq";
}

const char* activity_totals_statement(bool with_totals) {
  return with_totals ? TAV_ROWS_TOTALS
             " UNION ALL SELECT activity, calls, seconds FROM activity_days WHERE day >= ?7 AND "
             "day < "
             "?8) GROUP BY text ORDER BY total DESC, 1"
                     : TAV_ROWS_TOTALS ") GROUP BY text ORDER BY total DESC, 1";
}

}  // namespace tav::history
