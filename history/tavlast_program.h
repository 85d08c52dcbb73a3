// tavlast, the report on the record of calls that tavweb keeps, in the manner of
// last(1) and ac(1): the last callers (node, name as shown, from, to, duration, what
// they did most), or the totals per day, activity or user, or the peaks; filtered by
// node, name and time; as text for a terminal or as JSON. It only reads the record.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "core/program_options.h"

namespace tav::history {

/// The exit statuses: done, the record cannot be read, a wrong call.
inline constexpr int kLastDone = 0;
inline constexpr int kLastNoRecord = 1;
inline constexpr int kLastWrongCall = 2;

/// tavlast's name, options and help.
ProgramCall tavlast_program_call(OptionStyle style);

/// A time as --since and --until take it, relative to `now` in local time:
/// "YYYY-MM-DD", "YYYY-MM-DD HH:MM", "HH:MM" (today), "today", "yesterday", "-Nd",
/// "-Nh" (N days or hours ago); nullopt for anything else.
std::optional<std::int64_t> parse_report_time(std::string_view text, std::time_t now);

/// What tavlast writes, on standard output and standard error, and its exit status.
struct LastReport {
  std::string output;  ///< UTF-8
  std::string error;
  int status = kLastDone;
};

/// tavlast's run once its options are read: the record at `path` (empty: no place
/// known) reported as `options` say, at `now`; each line of a text report cut to
/// `width` characters (a terminal's columns; 0, for a pipe, cuts nothing).
LastReport run_tavlast(const ProgramOptions& options, const std::string& path, std::time_t now,
                       std::size_t width = 0);

}  // namespace tav::history
