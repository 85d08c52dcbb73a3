/*
 * Gathers findings about a board through one sink that keeps each as a line of text, and prints
 * such lines separately. The on-line list is looked at first, then the platform adds its own
 * findings, then the settings file is probed, and the lines keep that order. Because collecting
 * does not print, a caller can print the same list again later.
 */
#include "hosted/board_warnings.h"

#include "core/format.h"
#include "core/input_text.h"
#include "core/path_text.h"
#include "core/text.h"
#include "monitor/settings.h"
#include "monitor/settings_check.h"

namespace tav {
namespace {

/// Keeps each finding as its warning line.
class WarningLines : public FindingSink {
 public:
  void add(const Finding& finding) override { lines.push_back(warning_text(finding)); }
  std::vector<std::string> lines;
};

}  // namespace

// Leaves out the finding's key, line number and mend. With only `file` "a.ini" and `what` "x" set,
// the result is "a.ini: x".
std::string warning_text(const Finding& finding) {
  std::string line;
  if (!finding.file.empty()) {
    line.append(finding.file).append(": ");
  }
  line.append(finding.what.view());
  if (!finding.instead.empty()) {
    line.append("; ").append(finding.instead.view());
  }
  return line;
}

std::vector<std::string> board_warnings(Platform& platform, const HostValues& values) {
  WarningLines warnings;
  FileProbe& probe = platform.probe();
  PathText online_list;
  report_unreadable_online_list(probe, values.system_dir.view(), warnings, online_list);
  platform.add_board_warnings(values, warnings);
  PathText settings;
  if (settings_file_path(settings, values.config_dir.view())) {
    FindingText reason;
    if (probe.probe(settings.c_str(), reason.sink()) == FileProbe::State::unreadable) {
      // The warning names the path that find gives, not the one built from config_dir.
      PathText found;
      probe.find(settings.c_str(), found.sink());
      report_unreadable_settings_file(found.view(), reason.view(), warnings);
    }
  }
  return warnings.lines;
}

void print_warnings(const char* program, const std::vector<std::string>& warnings,
                    ProgramOutput& output) {
  for (const std::string& warning : warnings) {
    // Room for two paths and the words around them; a longer line is cut.
    Text<2 * kPathRoom + 200> line;
    format_text(line.sink(), "%s: warning: ", program);
    append_for_message(line.sink(), warning, output.typed_encoding());
    // The newline is added after any cut, so a shortened warning still ends its line.
    output.write_error(std::string(line.view()) + "\n");
  }
}

}  // namespace tav
