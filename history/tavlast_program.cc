/*
 * Turns parsed command options into a report on recorded calls, as text or as JSON, or into an
 * error message with an exit status. run_tavlast checks the times, the count and the kind of
 * totals before it opens the record, gathers node, name and time bounds in one filter, and then
 * makes a single query with it. Text tables are laid out in fixed columns counted in characters,
 * not bytes, and cut to the terminal's width as the last step, which JSON skips. When the database
 * cannot be read, the file itself is examined for a plainer reason.
 */
#include "history/tavlast_program.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/input_text.h"
#include "history/database.h"
#include "history/record_json.h"
#include "history/record_queries.h"

namespace tav::history {
namespace {

constexpr const char* kHelpHead =
    "Usage: tavlast [OPTION]...\n"
    "Reports on the record of calls that tavweb keeps: the last callers with their\n"
    "node, name as the board showed it, times, duration and what they did most; or\n"
    "the totals per day, activity or user, or the peaks. It only reads the record.\n"
    "\n"
    "Options:\n";

constexpr const char* kHelpTail =
    "\n"
    "Times are local. A start marked \"?\" was before the record began (tavweb started\n"
    "while the caller was on line); an end marked \"~\" came while nothing recorded,\n"
    "and a gap is the time of a call nothing recorded (a stop of tavweb).\n"
    "\n"
    "Exit status: 0 when reported, 1 when the record cannot be read, 2 for a wrong\n"
    "option.\n";

constexpr ProgramDescription kTavlast{"tavlast", "TAVLAST", kLastOptions, false,
                                      false,     kHelpHead, kHelpTail,    kLastWrongCall};

/// The most calls --last takes.
constexpr long kMostCalls = 1000000;
/// The widths of the name and activity columns.
constexpr std::size_t kNameColumn = 20;
// Both widths also set the first column of the totals per user and per activity, so a change here
// shifts two reports.
constexpr std::size_t kActivityColumn = 30;

// The formatted text must fit `text` with its terminating null, since strftime leaves the buffer's
// contents unspecified when it does not. The longest format used here gives 16 characters.
std::string local_time(std::int64_t time, const char* format) {
  const std::time_t at = std::time_t(time);
  std::tm local{};
  localtime_r(&at, &local);
  char text[40];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// Hours are not folded into days: 90061 seconds give 25:01:01.
std::string duration_text(std::int64_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

/// The bytes of the character at the start of `text` (not empty): a stray byte, which
/// a damaged record may hold, counts as one.
std::size_t character_length(std::string_view text) {
  // The callers' loops advance by this length, so a 0 here would keep them on the same byte for
  // ever.
  return std::max<std::size_t>(utf8_character_length(text), 1);
}

/// `text` (UTF-8) cut or padded to `width` characters.
std::string column(const std::string& text, std::size_t width) {
  std::string out;
  std::size_t characters = 0;
  // Stopping at `width` also keeps the subtraction for the padding from going below 0. "Müller" is
  // 7 bytes but 6 characters, so at width 20 it gets 14 spaces.
  for (std::size_t i = 0; i < text.size() && characters < width; ++characters) {
    const std::size_t length = character_length(std::string_view(text).substr(i));
    out.append(text, i, length);
    i += length;
  }
  out.append(width - characters, ' ');
  return out;
}

/// Each line of `text` (UTF-8) cut to `width` characters, so that a terminal
/// narrower than the report wraps none of its rows; 0 cuts nothing.
std::string cut_lines(const std::string& text, std::size_t width) {
  if (width == 0) {
    return text;
  }
  std::string out;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = character_length(std::string_view(text).substr(i));
    if (text[i] == '\n') {
      characters = 0;
      out += '\n';
    } else if (characters < width) {
      out.append(text, i, length);
      ++characters;
    }
    // Characters beyond the width are still stepped over one by one, so that the next newline is
    // found and starts a new count.
    i += length;
  }
  return out;
}

/// Why the record at `path` cannot be opened, in the file system's words where
/// they say more than SQLite's (a missing file, a directory, a file this user may
/// not read, an empty file); empty where they say nothing more.
std::string unopened_reason(const std::string& path) {
  if (file_missing(path)) {
    return "there is no such file (tavweb makes it; see --history)";
  }
  std::error_code unknown;
  // This must come before fopen, which on some systems opens a directory for reading; the failed
  // read would then pass for an empty file. The error_code form does not throw, and a failed query
  // falls through to fopen, whose errno says more.
  if (std::filesystem::is_directory(path, unknown)) {
    return "it is a directory";
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return std::strerror(errno);
  }
  const bool empty = std::fgetc(file) == EOF;
  std::fclose(file);
  return empty ? "an empty file, no record of calls" : "";
}

// Takes the whole of `text` or nothing: "5x" fails because the end is not reached, and "-5"
// because from_chars accepts a minus sign. `value` may have been overwritten even when the result
// is false, so callers must not use it then.
bool parse_whole(std::string_view text, long most, long& value) {
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  return failure == std::errc() && end == text.data() + text.size() && value >= 0 && value <= most;
}

std::string calls_text(const std::vector<CallRow>& calls) {
  std::string out =
      " NODE  " + column("NAME", kNameColumn) + "  FROM               TO      DURATION  DID MOST\n";
  for (const CallRow& call : calls) {
    char node[16];
    std::snprintf(node, sizeof node, "%5d  ", call.node);
    out += node;
    out += column(call.name ? *call.name : "-", kNameColumn);
    // The mark takes two places whether the start is known or not, and the end field below takes
    // seven in its three forms (on line, known, "~"), which keeps the rows under the hand-spaced
    // heading.
    out += call.start_known ? "  " : " ?";
    out += local_time(call.start, "%Y-%m-%d %H:%M");
    out += "  ";
    if (!call.end) {
      out += "on line";
    } else {
      out += call.end_known ? " " : "~";
      // The end has no date, so a call that ran past midnight can show an end earlier than its
      // start; the duration tells the length.
      out += local_time(*call.end, "%H:%M") + " ";
    }
    char duration[16];
    std::snprintf(duration, sizeof duration, " %9s", duration_text(call.duration).c_str());
    out += duration;
    out += "  ";
    std::string activity = column(call.most, kActivityColumn);
    // The gap goes after the padded activity so that gaps line up from row to row. The padding of
    // rows without one is trimmed afterwards, so the order of the two steps matters.
    if (call.gap > 0) {
      activity += " (gap " + duration_text(call.gap) + ")";
    }
    while (!activity.empty() && activity.back() == ' ') {
      activity.pop_back();
    }
    out += activity + "\n";
  }
  return out;
}

// `names` makes an empty key print as "-", as calls_text does for a call without a name; without
// it the key column stays blank.
std::string totals_text(const std::vector<Total>& totals, const char* key, std::size_t width,
                        bool names) {
  std::string out = column(key, width) + "  CALLS       TIME\n";
  for (const Total& total : totals) {
    char numbers[48];
    std::snprintf(numbers, sizeof numbers, "  %5lld  %9s\n", static_cast<long long>(total.calls),
                  duration_text(total.seconds).c_str());
    out += column(names && total.key.empty() ? "-" : total.key, width) + numbers;
  }
  return out;
}

std::string peaks_text(const Peaks& peaks) {
  // With no calls there is no moment, hour or day to name, so the other fields are not read.
  if (peaks.most_at_once == 0) {
    return "no calls\n";
  }
  return "most callers at once: " + std::to_string(peaks.most_at_once) + " at " +
         local_time(peaks.most_at_once_at, "%Y-%m-%d %H:%M") + "\n" +
         "busiest hour:         " + peaks.busiest_hour + ":00, " +
         std::to_string(peaks.busiest_hour_calls) + " calls begun\n" +
         "busiest day:          " + peaks.busiest_day + ", " +
         std::to_string(peaks.busiest_day_calls) + " calls\n";
}

}  // namespace

ProgramCall tavlast_program_call(OptionStyle style) {
  return program_call(kTavlast, style);
}

std::optional<std::int64_t> parse_report_time(std::string_view text, std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  local.tm_sec = 0;
  // Lets mktime work out whether summer time holds on the date asked for. Keeping the flag of
  // `now` could put a date in the other half of the year an hour off.
  local.tm_isdst = -1;
  // Steps back by calendar day instead of by 86400 seconds, so days of 23 or 25 hours still give
  // midnight. mktime puts a day of 0 right: "yesterday" on 1 March becomes the last day of
  // February.
  const auto midnight = [&](int days_back) {
    std::tm day = local;
    day.tm_hour = day.tm_min = 0;
    day.tm_mday -= days_back;
    return std::int64_t(std::mktime(&day));
  };
  if (text == "today") {
    return midnight(0);
  }
  if (text == "yesterday") {
    return midnight(1);
  }
  // These count exact seconds back from `now` and are not rounded to a midnight or a minute: "-1d"
  // is 86400 seconds ago. Three characters are the least that hold a sign, a digit and a unit.
  if (text.size() >= 3 && text[0] == '-' && (text.back() == 'd' || text.back() == 'h')) {
    long count = 0;
    if (!parse_whole(text.substr(1, text.size() - 2), 100000, count)) {
      return std::nullopt;
    }
    return std::int64_t(now) - count * (text.back() == 'd' ? 86400 : 3600);
  }
  const std::string copy(text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, used = 0;
  // Starts from today's date, so that a bare "HH:MM" needs to replace just the hour and minute.
  std::tm at = local;
  // %n stores how many characters were read and does not add to sscanf's result. Requiring 10
  // refuses short forms: "2026-1-2" gives three numbers but uses 8 characters.
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &used) == 3 && used == 10) {
    // `used` now counts from character 10: for "2026-01-02 10:30" it is 6, and 10 + 6 matches the
    // size of 16. Anything after the minutes breaks that match.
    if (copy.size() > 10 &&
        !(std::sscanf(copy.c_str() + 10, " %2d:%2d%n", &hour, &minute, &used) == 2 &&
          std::size_t(10 + used) == copy.size())) {
      return std::nullopt;
    }
    at.tm_year = year - 1900;
    at.tm_mon = month - 1;
    at.tm_mday = day;
  } else if (!(std::sscanf(copy.c_str(), "%2d:%2d%n", &hour, &minute, &used) == 2 &&
               std::size_t(used) == copy.size())) {
    return std::nullopt;
  }
  if (month > 12 || day > 31 || hour > 23 || minute > 59 || (used == 10 && month < 1)) {
    return std::nullopt;
  }
  at.tm_hour = hour;
  at.tm_min = minute;
  // Saved before the call because mktime writes the corrected date back into `at`: 2026-02-29
  // comes back as 1 March, and 1 differs from 29.
  const int asked_day = at.tm_mday;
  const std::int64_t time = std::mktime(&at);
  // mktime moves a day the month lacks (02-30) on into the next month.
  if (at.tm_mday != asked_day) {
    return std::nullopt;
  }
  return time;
}

// A wrong option is reported with its own status even when the record is missing too, because the
// record is opened after the checks. The status stays kLastDone unless one of the error paths sets
// it.
LastReport run_tavlast(const ProgramOptions& options, const std::string& path, std::time_t now,
                       std::size_t width) {
  LastReport report;
  const auto wrong = [&](const std::string& message) {
    report.error = "tavlast: " + message + "\nTry 'tavlast --help' for more information.\n";
    report.status = kLastWrongCall;
    return report;
  };
  CallFilter filter;
  filter.node = options.node;
  if (options.name != nullptr) {
    filter.name = options.name;
  }
  // Each entry pairs an option with the filter field it fills, so both share one check and one
  // message. An option that was not given leaves its bound unset.
  for (const auto& [option, text, bound] : {std::tuple{"--since", options.since, &filter.since},
                                            std::tuple{"--until", options.until, &filter.until}}) {
    if (text != nullptr) {
      *bound = parse_report_time(text, now);
      if (!*bound) {
        return wrong(std::string(option) +
                     " wants YYYY-MM-DD [HH:MM], HH:MM, today, yesterday, -Nd or -Nh, not \"" +
                     text + "\"");
      }
    }
  }
  long limit = 20;
  if (options.last != nullptr && !parse_whole(options.last, kMostCalls, limit)) {
    return wrong("--last wants a number of calls from 0 (all) to " + std::to_string(kMostCalls) +
                 ", not \"" + options.last + "\"");
  }
  // From here on an empty view means that no totals were asked for. The check below looks at the
  // pointer as well, so an empty argument is refused and not taken for a missing option.
  const std::string_view totals = options.totals != nullptr ? options.totals : "";
  if (options.totals != nullptr && totals != "day" && totals != "activity" && totals != "user" &&
      totals != "peaks") {
    return wrong("--totals wants day, activity, user or peaks, not \"" + std::string(totals) +
                 "\"");
  }
  if (path.empty()) {
    report.error =
        "tavlast: neither XDG_STATE_HOME nor HOME says where the record is; name it "
        "with --history FILE\n";
    report.status = kLastNoRecord;
    return report;
  }
  try {
    RecordReader record(path);
    nlohmann::ordered_json json;
    if (totals.empty()) {
      // A limit of 0 stands for all calls but is passed on as kMostCalls, so even "all" ends at a
      // million.
      const std::vector<CallRow> calls =
          record.last_calls(filter, limit == 0 ? int(kMostCalls) : int(limit));
      if (options.json) {
        // Starting with an empty array makes a record without matching calls print as an empty
        // list under "calls".
        json = {{"calls", nlohmann::ordered_json::array()}};
        for (const CallRow& call : calls) {
          json["calls"].push_back(call_json(call, false));
        }
      } else {
        report.output = calls_text(calls);
      }
    } else if (totals == "peaks") {
      const Peaks peaks = record.peaks(filter);
      json = peaks_json(peaks);
      report.output = peaks_text(peaks);
    } else {
      // Other words were refused above, so what is neither day nor activity here is user.
      const bool day = totals == "day", activity = totals == "activity";
      const std::vector<Total> rows = day        ? record.totals_per_day(filter)
                                      : activity ? record.totals_per_activity(filter)
                                                 : record.totals_per_user(filter);
      // This word is both the value of "totals" and the key handed to totals_json; for --totals
      // user it is "name".
      const char* key = day ? "day" : activity ? "activity" : "name";
      json = {{"totals", key}, {"rows", totals_json(rows, key)}};
      report.output = totals_text(rows,
                                  day        ? "DAY"
                                  : activity ? "ACTIVITY"
                                             : "NAME",
                                  day        ? 10
                                  : activity ? kActivityColumn
                                             : kNameColumn,
                                  !activity);
    }
    if (options.json) {
      report.output = record_json_text(json, 2) + "\n";
    }
    // JSON is left whole, since cutting its lines could leave text that no longer parses.
    if (!options.json) {
      report.output = cut_lines(report.output, width);
    }
  } catch (const DatabaseError& error) {
    // The file is examined after the failure, not before opening, so a readable record costs no
    // extra checks. An empty reason leaves the database's own message to stand.
    const std::string reason = unopened_reason(path);
    report.error = "tavlast: cannot read the record " + path + ": " +
                   (reason.empty() ? error.what() : reason) + "\n";
    report.status = kLastNoRecord;
  }
  return report;
}

}  // namespace tav::history
