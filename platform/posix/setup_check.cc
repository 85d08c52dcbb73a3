/*
 * Checks one setup and delivers the findings to a sink that decides what becomes of them.
 * check_all reads the settings and runs the portable check, then the POSIX one, on the same
 * values. With a ProblemCount as sink, count_setup_problems yields just a number, which
 * hint_at_check can turn into a line on standard error. With a Report, check_setup gets wrapped
 * text, prints it between a heading and a closing count, and returns the exit status.
 */
#include "platform/posix/setup_check.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/config_file.h"
#include "core/format.h"
#include "monitor/settings_check.h"
#include "platform/posix/posix_file_probe.h"
#include "platform/posix/read_once_files.h"
#include "platform/posix/remote_file_system.h"
#include "platform/posix/standard_streams.h"
#include "platform/posix/terminal_host.h"

namespace tav::posix {
namespace {

/// The width the report's lines are wrapped at: an 80-column terminal's, less the
/// last column, where some terminals wrap at once.
constexpr std::size_t kReportWidth = 79;

/// Appends `text` to `out`, its first line after `first` and each further one after
/// `indent`, broken at blanks so that no line is wider than kReportWidth (a word
/// longer than a line stands alone on its line).
void append_wrapped(std::string& out, const std::string& first, std::string_view text,
                    const std::string& indent) {
  std::string line = first;
  bool words_on_line = false;
  std::size_t start = 0;
  while (start < text.size()) {
    // Two blanks in a row give an empty word between them, which still adds its blank below, so
    // the spacing within a line is kept.
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::string_view word = text.substr(start, end - start);
    // The 1 is the blank before the word: after 70 characters, a word of 8 makes 79 and stays, one
    // of 9 starts a new line. Straight after a prefix the flag is false, so the first word joins
    // it without a further blank and no prefix is left alone on a line.
    if (words_on_line && line.size() + 1 + word.size() > kReportWidth) {
      out += line + "\n";
      line = indent;
      words_on_line = false;
    }
    if (words_on_line) {
      line += ' ';
    }
    line += word;
    words_on_line = true;
    // Steps over the blank; after the last word this lands past the end and stops the loop.
    start = end + 1;
  }
  // The last line is still pending here. Empty text thus gives a line holding the prefix alone.
  out += line + "\n";
}

/// Collects the findings as the lines of the report.
class Report : public FindingSink {
 public:
  void add(const Finding& finding) override {
    if (finding.severity == Severity::problem) {
      ++problems_;
    }
    std::string head;
    if (!finding.file.empty()) {
      head += finding.file;
      if (finding.line != 0) {
        head += ":" + std::to_string(finding.line);
      }
      head += ": ";
    }
    if (!finding.key.empty()) {
      head += std::string(finding.key.view()) + (finding.line == 0 ? " (not in the file): " : ": ");
    }
    if (finding.severity == Severity::note) {
      head += "note: ";
    }
    std::string lines;
    append_wrapped(lines, head, finding.what.view(), "    ");
    if (!finding.instead.empty()) {
      append_wrapped(lines, "    the monitor: ", finding.instead.view(), "      ");
    }
    if (!finding.mend.empty()) {
      append_wrapped(lines, "    mend: ", finding.mend.view(), "      ");
    }
    text_ += lines;
  }

  int problems() const { return problems_; }
  // Handed out for writing so that check_setup can put its heading before the findings and the
  // count after them.
  std::string& text() { return text_; }

 private:
  std::string text_;
  int problems_ = 0;
};

/// The size of the terminal on standard output; 80x25, a DOS screen, when it is none.
ScreenSize screen_size() {
  winsize size{};
  // The call can succeed and still report 0 columns or rows when no size was ever set on the
  // terminal, so zeros also lead to the default size.
  if (::isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
      size.ws_col > 0 && size.ws_row > 0) {
    return {size.ws_col, size.ws_row};
  }
  return {};
}

}  // namespace

void check_posix_setup(const HostSetup& setup, const MonitorSettings& settings, FindingSink& sink) {
  const char* term = std::getenv("TERM");
  // Asked only when output goes to a terminal: with a pipe or a file there, TERM does not matter
  // and no finding is made.
  if (::isatty(STDOUT_FILENO) && !terminal_can_place_cursor(term)) {
    Finding finding;
    finding.what.assign("the terminal (TERM=");
    // getenv returns null when TERM is unset; the message then shows an empty value.
    append_for_message(finding.what.sink(), term != nullptr ? term : "", locale_encoding());
    finding.what.append(") cannot place the cursor");
    finding.instead.assign("tavlix refuses to start here");
    finding.mend.assign("run it in a terminal that can (TERM=xterm, linux ...), or use --once");
    sink.add(finding);
  }
  if (setup.style.charset == Charset::ascii) {
    Finding finding;
    finding.severity = Severity::note;
    finding.what.assign("texts are shown as ASCII (the locale is not UTF-8)");
    finding.instead.assign("accents are dropped, box glyphs drawn with + - = | #");
    finding.mend.assign("a UTF-8 locale, or --charset utf8, shows every CP437 glyph");
    sink.add(finding);
  }
  const std::string_view remote = remote_file_system(std::string(setup.values.system_dir.view()));
  // Left out with WATCH at 0, since the note is about change events that fail to arrive.
  if (settings.WATCH != 0 && !remote.empty()) {
    Finding finding;
    finding.severity = Severity::note;
    // A string_view need not end in a zero byte, so its length is passed along with "%.*s".
    format_text(finding.what.sink(),
                "the board is on %.*s, where a change made on another machine raises no event",
                int(remote.size()), remote.data());
    format_text(finding.instead.sink(),
                "it shows such a change at the refresh every DELAY (%ld ms), and this "
                "machine's own at once",
                long(settings.DELAY));
    sink.add(finding);
  }
}

namespace {

/// Counts the problems among the findings.
class ProblemCount : public FindingSink {
 public:
  void add(const Finding& finding) override {
    // Notes add nothing, so a setup with notes alone counts as 0 problems.
    problems += finding.severity == Severity::problem ? 1 : 0;
  }
  int problems = 0;
};

/// Runs the portable check and this system's on `setup` into `sink`.
void check_all(const HostSetup& setup, PosixFileService& files, ScreenSize screen,
               FindingSink& sink) {
  ReadOnceFiles settings_file(files, kConfigReadLimit);
  FileConfigLookup config(settings_file, true);
  // Read once for both checks, so that they judge the same values.
  const MonitorSettings settings = read_settings(config, setup.values, LayoutsRead::every_line);
  PosixFileProbe probe;
  check_monitor_setup({setup.values, settings, files, probe, screen, true}, sink);
  check_posix_setup(setup, settings, sink);
}

}  // namespace

int count_setup_problems(const HostSetup& setup, PosixFileService& files) {
  ProblemCount count;
  check_all(setup, files, screen_size(), count);
  return count.problems;
}

void hint_at_check(int problems) {
  if (problems != 0) {
    std::fprintf(stderr,
                 "tavlix: the settings or the board have %d problem%s: tavlix --check names %s\n",
                 problems, problems == 1 ? "" : "s", problems == 1 ? "it" : "them");
  }
}

int check_setup(const HostSetup& setup, PosixFileService& files) {
  // Measured once, so that the size named in the heading is the one the findings are based on.
  const ScreenSize screen = screen_size();
  Report report;
  append_wrapped(report.text(), "",
                 "tavlix --check: the settings and the board of " +
                     std::string(setup.values.system_dir.view()) + ", for a screen of " +
                     std::to_string(screen.columns) + "x" + std::to_string(screen.rows),
                 "    ");
  // Must run between the heading and the closing line: it appends the findings to the report's
  // text and sets the count that the closing line and the status use.
  check_all(setup, files, screen, report);
  report.text() += report.problems() == 0 ? "No problem found.\n"
                   : report.problems() == 1
                       ? "1 problem found.\n"
                       : std::to_string(report.problems()) + " problems found.\n";
  StandardStreams().write_output(report.text());
  // Notes appear in the report but leave the status at 0.
  return report.problems() == 0 ? 0 : 1;
}

}  // namespace tav::posix
