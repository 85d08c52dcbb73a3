#include "hosted/setup_check.h"

#include <string>

#include "core/config_file.h"
#include "hosted/file_cache.h"
#include "monitor/settings_check.h"

namespace tav {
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
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::string_view word = text.substr(start, end - start);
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
    start = end + 1;
  }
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
  std::string& text() { return text_; }

 private:
  std::string text_;
  int problems_ = 0;
};

/// Counts the problems among the findings.
class ProblemCount : public FindingSink {
 public:
  void add(const Finding& finding) override {
    problems += finding.severity == Severity::problem ? 1 : 0;
  }
  int problems = 0;
};

/// Runs the portable check and the platform's on `setup` into `sink`.
void check_all(Platform& platform, const HostedSetup& setup, ScreenSize screen, FindingSink& sink) {
  FileCache settings_file(platform.files(), kConfigReadLimit);
  FileConfigLookup config(settings_file);
  const MonitorSettings settings = read_settings(config, setup.values, LayoutsRead::every_line);
  check_monitor_setup({setup.values, settings, platform.files(), platform.probe(), screen}, sink);
  platform.check_platform_setup(setup, settings, sink);
}

}  // namespace

int count_setup_problems(Platform& platform, const HostedSetup& setup) {
  ProblemCount count;
  check_all(platform, setup, platform.screen_size(), count);
  return count.problems;
}

void hint_at_check(const char* program, int problems, ProgramOutput& output) {
  if (problems != 0) {
    output.write_error(std::string(program) + ": the settings or the board have " +
                       std::to_string(problems) + (problems == 1 ? " problem: " : " problems: ") +
                       program + " --check names " + (problems == 1 ? "it" : "them") + "\n");
  }
}

int check_setup(Platform& platform, const char* program, const HostedSetup& setup) {
  const ScreenSize screen = platform.screen_size();
  Report report;
  append_wrapped(report.text(), "",
                 std::string(program) + " --check: the settings and the board of " +
                     std::string(setup.values.system_dir.view()) + ", for a screen of " +
                     std::to_string(screen.columns) + "x" + std::to_string(screen.rows),
                 "    ");
  check_all(platform, setup, screen, report);
  report.text() += report.problems() == 0 ? "No problem found.\n"
                   : report.problems() == 1
                       ? "1 problem found.\n"
                       : std::to_string(report.problems()) + " problems found.\n";
  platform.messages().write_output(report.text());
  return report.problems() == 0 ? 0 : 1;
}

}  // namespace tav
