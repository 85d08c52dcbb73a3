// The log tail is read through the DOS text reader: only the last LOGSIZE bytes, the
// first of its lines thrown away because the start lands inside a line, and every
// other line scanned for the keywords. The last line with a keyword picks the message.
#include "monitor/log_activity.h"

#include <array>

#include "core/format.h"
#include "core/text_file.h"

namespace tav {
namespace {

/// The room of one line read from a log: at most 126 characters.
using LogLine = Text<127>;
/// The room of the activity: at most 79 characters.
using Activity = Text<80>;

/// The number of the first keyword completed in `line`, scanning character by
/// character; -1 when none is. Each keyword keeps a count of its characters matched so
/// far; a character that breaks a partial match is not tried again as the keyword's
/// first character.
int find_keyword(const MonitorSettings& settings, std::string_view line) {
  std::array<std::size_t, kMaxLogKeys> progress{};
  const int count = settings.log_key_count < kMaxLogKeys ? settings.log_key_count : kMaxLogKeys;
  for (char c : line) {
    for (int k = 0; k < count; ++k) {
      const std::string_view keyword = settings.LOGKEY[k].view();
      if (keyword.empty()) {
        continue;
      }
      if (c == keyword[progress[k]]) {
        if (++progress[k] == keyword.size()) {
          return k;
        }
      } else {
        progress[k] = 0;
      }
    }
  }
  return -1;
}

/// Writes `message` to `out` with each "%l" replaced by the part of `line` after its
/// first blank. When `line` has no blank the message stays as it is. After a
/// replacement the next two characters of the message are copied without being looked
/// at, so of two "%l" less than two characters apart only the first is replaced.
void expand_message(std::string_view message, std::string_view line, TextSink out) {
  out.clear();
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) {
    out.append(message);
    return;
  }
  const std::string_view rest = line.substr(blank + 1);
  std::size_t i = 0;
  while (i < message.size()) {
    if (message[i] == '%' && i + 1 < message.size() && message[i + 1] == 'l') {
      out.append(rest);
      out.append(message.substr(i + 2, 2));
      i += 4;
    } else {
      out.push_back(message[i]);
      ++i;
    }
  }
}

/// Moves `log` to the start of its last `size` bytes: the position from the start, or
/// -1 when a seek failed. A log shorter than that is read from its first byte.
std::int32_t seek_to_tail(TextFileReader& log, std::int32_t size) {
  const std::int32_t length = log.seek(0, SeekFrom::end);
  if (length < 0) {
    return -1;
  }
  if (length <= size) {
    return log.seek(0, SeekFrom::start);
  }
  return log.seek(-size, SeekFrom::end);
}

}  // namespace

LogOutcome derive_log_activity(const MonitorSettings& settings, FileService& files, int node,
                               TextSink out) {
  Activity activity(settings.LOGDEFAULT.view());
  out.assign(activity.view());
  if (node < 1 || node > kMaxLogNodes || settings.LOGFILE[node - 1].empty()) {
    return LogOutcome::activity;
  }
  const char* path = settings.LOGFILE[node - 1].c_str();

  TextFileReader log(files, path);
  if (!log.is_open()) {
    format_text(activity.sink(), "cannot open \"%s\"...", path);
    out.assign(activity.view());
    return LogOutcome::file_error;
  }
  const std::int32_t start = seek_to_tail(log, settings.LOGSIZE);
  if (start < 0) {
    format_text(activity.sink(), "error seeking \"%s\"...", path);
    out.assign(activity.view());
    return LogOutcome::file_error;
  }
  LogLine line;
  // A tail that starts inside the file starts, as a rule, inside a line; at the
  // file's first byte the first line is whole and counts.
  if (start > 0 && !log.read_line(line.sink())) {
    return LogOutcome::activity;
  }

  LogLine last_match;
  while (!log.at_end()) {
    log.read_line(line.sink());
    const std::string_view text = without_newline(line.view());
    if (text.empty()) {
      continue;
    }
    const int keyword = find_keyword(settings, text);
    if (keyword >= 0) {
      activity.assign(settings.LOGMSG[keyword].view());
      last_match.assign(text);
    }
  }

  Activity expanded;
  expand_message(activity.view(), last_match.view(), expanded.sink());
  out.assign(expanded.view());
  return LogOutcome::activity;
}

}  // namespace tav
