// The lines of a log tail are the pieces a DOS text reader gives with a 127-byte
// buffer: at most 126 characters each, so a longer line is several pieces, each
// scanned with the end of the piece before, so that a keyword cut by the piece's end is
// found in the piece where it ends. The first piece is thrown away when the tail starts inside the
// file (the start lands, as a rule, inside a line). A Ctrl-Z ends the text, a zero
// byte ends its line's text, CR LF is one newline: the DOS text rules of
// core/text_file.h, read here backward from the tail's end; a change to those rules
// belongs here too.
#include "monitor/log_activity.h"

#include <array>

#include "core/format.h"
#include "core/text_file.h"

namespace tav {
namespace {

/// The room of one line read from a log: at most 126 characters.
using LogLine = Text<127>;
constexpr std::size_t kPieceLength = LogLine::capacity;
constexpr char kCtrlZ = 0x1A;

/// The keywords in use.
int keyword_count(const MonitorSettings& settings) {
  return settings.log_key_count < kMaxLogKeys ? settings.log_key_count : kMaxLogKeys;
}

/// The characters at the end of a piece that a keyword may begin in and end in the
/// next piece of the same line: one fewer than the longest keyword has.
std::size_t straddle_room(const MonitorSettings& settings) {
  std::size_t longest = 1;
  for (int k = 0; k < keyword_count(settings); ++k) {
    longest = settings.LOGKEY[k].size() > longest ? settings.LOGKEY[k].size() : longest;
  }
  return longest - 1;
}

/// The number of the first keyword completed in `line` at or after its character
/// `ends_from` (the ones before are the end of the piece before, where a keyword that
/// straddles the cut begins), scanning character by character; -1 when none is. Each
/// keyword keeps a count of its characters matched so far; a character that breaks a
/// partial match is not tried again as the keyword's first character.
int find_keyword(const MonitorSettings& settings, std::string_view line,
                 std::size_t ends_from = 0) {
  std::array<std::size_t, kMaxLogKeys> progress{};
  const int count = keyword_count(settings);
  for (std::size_t i = 0; i < line.size(); ++i) {
    for (int k = 0; k < count; ++k) {
      const std::string_view keyword = settings.LOGKEY[k].view();
      if (keyword.empty()) {
        continue;
      }
      if (line[i] == keyword[progress[k]]) {
        if (++progress[k] == keyword.size()) {
          if (i >= ends_from) {
            return k;
          }
          progress[k] = 0;  // found in the piece before already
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

/// The keyword and the piece of the last keyword line.
struct Match {
  int keyword = -1;
  LogLine line;
};

/// Scans the tail forward through the text reader, as a DOS program reads it.
Match scan_forward(const MonitorSettings& settings, TextFileReader& log, FilePosition start) {
  Match match;
  LogLine line;
  if (start > 0 && !log.read_line(line.sink())) {
    return match;
  }
  const std::size_t room = straddle_room(settings);
  // The end of the piece before, when it did not end its line, and then this piece.
  Text<kPieceLength + LogLine::capacity> window;
  while (!log.at_end()) {
    log.read_line(line.sink());
    const std::string_view text = without_newline(line.view());
    const std::size_t carried = window.size();
    window.append(text);
    const int keyword = text.empty() ? -1 : find_keyword(settings, window.view(), carried);
    if (keyword >= 0) {
      match.keyword = keyword;
      match.line.assign(text);
    }
    const std::size_t kept = ends_line(line.view()) ? 0 : (text.size() < room ? text.size() : room);
    const LogLine end_of_piece(text.substr(text.size() - kept));
    window.assign(end_of_piece.view());
  }
  return match;
}

/// Where the first piece of the text at the start of `text` ends: after at most 126
/// characters, or after its newline, or, when its line's text ends at a zero byte,
/// after the rest of that line.
std::size_t first_piece_end(std::string_view text) {
  std::size_t chars = 0;
  std::size_t i = 0;
  while (i < text.size() && chars < kPieceLength) {
    if (text[i] == '\0') {
      const std::size_t newline = text.find('\n', i);
      return newline == std::string_view::npos ? text.size() : newline + 1;
    }
    if (text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      return text.find('\n', i) + 1;
    }
    ++chars;
    ++i;
  }
  return i;
}

/// Scans the whole tail in memory from its end: the first line met that holds a
/// keyword is the last keyword line, and the lines before it are never looked at.
Match scan_backward(const MonitorSettings& settings, std::string_view tail, FilePosition start) {
  Match match;
  tail = tail.substr(0, tail.find(kCtrlZ));
  if (start > 0) {
    tail.remove_prefix(first_piece_end(tail));
  }
  const std::size_t room = straddle_room(settings);
  std::size_t end = tail.size();
  while (end > 0) {
    // The line before `end`: its text runs from after the newline before it.
    std::size_t text_end = end;
    if (tail[text_end - 1] == '\n') {
      --text_end;
      if (text_end > 0 && tail[text_end - 1] == '\r') {
        --text_end;
      }
    }
    const std::size_t newline =
        text_end == 0 ? std::string_view::npos : tail.rfind('\n', text_end - 1);
    const std::size_t line_start = newline == std::string_view::npos ? 0 : newline + 1;
    std::string_view text = tail.substr(line_start, text_end - line_start);
    text = text.substr(0, text.find('\0'));
    // Its pieces, from the last to the first.
    for (std::size_t piece = text.empty() ? 0 : (text.size() - 1) / kPieceLength + 1; piece > 0;
         --piece) {
      const std::size_t piece_start = (piece - 1) * kPieceLength;
      const std::string_view part = text.substr(piece_start, kPieceLength);
      const std::size_t carried = piece_start < room ? piece_start : room;
      const int keyword = find_keyword(
          settings, text.substr(piece_start - carried, carried + part.size()), carried);
      if (keyword >= 0) {
        match.keyword = keyword;
        match.line.assign(part);
        return match;
      }
    }
    end = line_start;
  }
  return match;
}

/// Writes the failure text, `what` and then the log's `path`, into `out`.
LogOutcome file_error(TextSink out, const char* what, const char* path) {
  NodeActivity activity;
  format_text(activity.sink(), "%s \"%s\"...", what, path);
  out.assign(activity.view());
  return LogOutcome::file_error;
}

}  // namespace

LogOutcome derive_log_activity(const MonitorSettings& settings, FileService& files, int node,
                               TextSink out, TailRoom room) {
  out.assign(settings.LOGDEFAULT.view());
  if (node < 1 || node > kMaxLogNodes || settings.LOGFILE[node - 1].empty()) {
    return LogOutcome::activity;
  }
  const char* path = settings.LOGFILE[node - 1].c_str();
  TextFileReader log(files, path, settings.LOGSIZE);
  if (!log.is_open()) {
    return file_error(out, "cannot open", path);
  }
  // A log shorter than LOGSIZE is read from its first byte.
  const FilePosition size = log.size();
  const FilePosition start = size > settings.LOGSIZE ? size - settings.LOGSIZE : 0;
  const FilePosition length = size - start;
  Match match;
  if (length <= 0) {
    return LogOutcome::activity;  // a LOGSIZE below 0 leaves no tail
  }
  if (length <= room.size) {
    const int count = files.read_at(log.handle(), start, room.bytes, int(length));
    if (count < 0) {
      return file_error(out, "error seeking", path);
    }
    match = scan_backward(settings, {room.bytes, std::size_t(count)}, start);
  } else {
    log.start_at(start);
    match = scan_forward(settings, log, start);
    if (log.read_failed()) {
      return file_error(out, "error seeking", path);
    }
  }
  if (match.keyword >= 0) {
    expand_message(settings.LOGMSG[match.keyword].view(), match.line.view(), out);
  }
  return LogOutcome::activity;
}

}  // namespace tav
