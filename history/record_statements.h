// The record's two reads that see the most rows, a span's timeline and its totals per
// activity, as statements and the values bound to them: the reader runs them, and the
// benchmark steps the very same statements bare for its floor.
#pragma once

#include <cstdint>
#include <string>

#include "history/record_queries.h"

namespace tav::history {

/// A span of time, parted into the whole UTC days [first_day, end_day) that the totals
/// give and the rest, read from the rows. The statements bind ?1 the node (0: all), ?2
/// the name (NULL: all), then these in order from ?3.
struct SpanBounds {
  std::int64_t since = 0;        ///< ?3: the calls on line at or after
  std::int64_t until = 0;        ///< ?4: and begun before
  std::int64_t lower_end = 0;    ///< ?5: the rows give the ended calls begun in [since, this)
  std::int64_t upper_start = 0;  ///< ?6: and in [this, until)
  std::int64_t first_day = 0;    ///< ?7
  std::int64_t end_day = 0;      ///< ?8: no day when not after first_day

  /// The span of `filter` (open ends as far as any call): all of it from the rows, or
  /// with `from_totals` the days it holds whole from the totals.
  SpanBounds(const CallFilter& filter, bool from_totals);
};

/// The condition on `calls` that takes the calls of a filter's node and name on line in
/// a span through the indices (the start's, the end's, the open calls'), so that a day
/// of a long record costs what the day holds. Binds ?1 to ?6.
const char* calls_in_span_condition();

/// The calls on line in a span and their activities, a call's columns on each of its
/// activities' rows (one row with no activity for a call that has none), by node,
/// start and activity: id, node, name, start, start_known, end, end_known, duration,
/// gap, then the activity's text, offset, seconds spent (a shown one up to the call's
/// last written duration) and the name shown meanwhile. Binds ?1 to ?6.
const char* timeline_statement();

/// The totals per activity of the calls on line in a span: text, callers, seconds, the
/// longest first. With `with_totals` (a file that keeps them) the whole days come
/// from the totals and it binds ?1 to ?8; else ?1 to ?6.
const char* activity_totals_statement(bool with_totals);

}  // namespace tav::history
