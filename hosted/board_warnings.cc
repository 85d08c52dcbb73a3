#include "platform/posix/board_warnings.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "core/board_files.h"
#include "core/format.h"
#include "core/input_text.h"
#include "core/path_text.h"
#include "core/text.h"
#include "monitor/settings.h"
#include "platform/posix/guarded_open.h"
#include "platform/posix/posix_file_probe.h"
#include "platform/posix/posix_files.h"

namespace tav::posix {
namespace {

/// True for the name of a node's activity file in any letter case: USERDOES.<digits>.
bool names_activity_file(std::string_view name) {
  constexpr std::string_view kStem = "USERDOES.";
  if (name.size() <= kStem.size() || !equals_ignoring_case(name.substr(0, kStem.size()), kStem)) {
    return false;
  }
  return std::all_of(name.begin() + kStem.size(), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

/// A warning for each activity file in `system_dir` that is a link the reader does
/// not follow: its node would show no activity, and nothing else would say why.
void warn_about_planted_activity_files(const std::string& system_dir,
                                       std::vector<std::string>& warnings) {
  DIR* entries = ::opendir(system_dir.empty() ? "." : system_dir.c_str());
  if (entries == nullptr) {
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(entries)) {
    const bool may_be_link = entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN;
    if (may_be_link && names_activity_file(entry->d_name)) {
      names.push_back(entry->d_name);
    }
  }
  ::closedir(entries);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = system_dir + name;
    const GuardedOpen opened = open_guarded(path);
    if (opened.descriptor >= 0) {
      ::close(opened.descriptor);
    } else if (!opened.planted_link.empty()) {
      warnings.push_back("cannot read " + path + " (" + why_not_opened(path, opened) +
                         "): its node shows no activity of its own");
    }
  }
}

}  // namespace

std::vector<std::string> board_warnings(const HostValues& values) {
  std::vector<std::string> warnings;
  const std::string system_dir(values.system_dir.view());
  const std::string online_list = find_ignoring_case(system_dir + std::string(kOnlineListName));
  if (online_list.empty()) {
    warnings.push_back("no " + std::string(kOnlineListName) + " in " + system_dir +
                       ": every node shows as free");
  } else if (const std::string why = why_unreadable(online_list); !why.empty()) {
    warnings.push_back("cannot read " + online_list + " (" + why + "): every node shows as free");
  }
  warn_about_planted_activity_files(system_dir, warnings);
  const std::string settings =
      find_ignoring_case(std::string(values.config_dir.view()) + std::string(kSettingsFileName));
  if (!settings.empty()) {
    if (const std::string why = why_unreadable(settings); !why.empty()) {
      warnings.push_back("cannot read " + settings + " (" + why + "): the defaults stand");
    }
  }
  return warnings;
}

void print_warnings(const char* program, const std::vector<std::string>& warnings,
                    ProgramOutput& output) {
  for (const std::string& warning : warnings) {
    // Room for two paths and the words around them; a longer line is cut.
    Text<2 * kPathRoom + 200> line;
    format_text(line.sink(), "%s: warning: ", program);
    append_for_message(line.sink(), warning, output.typed_encoding());
    output.write_error(std::string(line.view()) + "\n");
  }
}

void warn_about_board(const char* program, const HostValues& values, ProgramOutput& output) {
  print_warnings(program, board_warnings(values), output);
}

}  // namespace tav::posix
