/*
 * Turns conditions that would leave a board's display short of data into warning lines for the
 * user. Three checks append to one list of strings: the online list first, then the activity files
 * in the system directory, then the spellings of the settings file in the configuration directory.
 * Collecting is apart from printing, so a caller can take the list itself or have it written to
 * the error output with the program's name in front.
 */
#include "platform/posix/board_warnings.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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
#include "platform/posix/settings_spellings.h"

namespace tav::posix {
namespace {

/// True for the name of a node's activity file in any letter case: USERDOES.<digits>.
bool names_activity_file(std::string_view name) {
  constexpr std::string_view kStem = "USERDOES.";
  // The bare stem has to be turned away here, because all_of is true for an empty range:
  // "userdoes.12" passes, "USERDOES." with no digits does not.
  if (name.size() <= kStem.size() || !equals_ignoring_case(name.substr(0, kStem.size()), kStem)) {
    return false;
  }
  return std::all_of(name.begin() + kStem.size(), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

/// A warning for each activity file in `system_dir` that the rule of guarded_open.h
/// refuses (a link or a hard link another user may have planted): its node would show
/// no activity, and nothing else would say why.
void warn_about_planted_activity_files(const std::string& system_dir,
                                       std::vector<std::string>& warnings) {
  // opendir fails on an empty name, while an empty directory joined to a file name below is
  // already a relative path. The join adds no separator, so a directory that is not empty must end
  // in one.
  DIR* entries = ::opendir(system_dir.empty() ? "." : system_dir.c_str());
  if (entries == nullptr) {
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(entries)) {
    struct stat status {};
    // A regular file with a single link is passed over without being opened. DT_UNKNOWN stays in
    // because some file systems report no type.
    const bool may_be_refused =
        entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN ||
        (entry->d_type == DT_REG &&
         ::fstatat(::dirfd(entries), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         status.st_nlink > 1);
    if (may_be_refused && names_activity_file(entry->d_name)) {
      // The name is copied, as the next readdir may overwrite the entry.
      names.push_back(entry->d_name);
    }
  }
  ::closedir(entries);
  // readdir promises no order; sorting keeps the warnings the same from run to run. The order is
  // by character, so USERDOES.10 comes before USERDOES.2.
  std::sort(names.begin(), names.end());
  WalkedDirectories walked;
  walked.begin_read();
  for (const std::string& name : names) {
    const std::string path = system_dir + name;
    const GuardedOpen opened = walked.open(path);
    // The open serves only to get the verdict. A failure without a refusal, or a refusal blamed on
    // another path, adds no warning here.
    if (opened.descriptor >= 0) {
      ::close(opened.descriptor);
    } else if (opened.refusal != Refusal::none && opened.planted == path) {
      warnings.push_back("cannot read " + path + " (" + why_not_opened(path, opened) +
                         "): its node shows no activity of its own");
    }
  }
}

/// A warning for each spelling of the settings file that is not read.
void warn_about_settings_files(const std::string& config_dir, std::vector<std::string>& warnings) {
  const SettingsSpellings spellings = settings_spellings(config_dir);
  for (const SettingsSpelling& spelling : spellings.all) {
    if (spelling.path == spellings.read) {
      continue;
    }
    // No reason given means that this spelling merely lost to the one that is read.
    if (spelling.why_not_read.empty()) {
      warnings.push_back(spelling.path + " is not read: " + spellings.read +
                         ", another spelling of the settings file, is");
    } else {
      warnings.push_back("cannot read " + spelling.path + " (" + spelling.why_not_read + "): " +
                         (spellings.read.empty() ? std::string("the defaults stand")
                                                 : spellings.read + " is read instead"));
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
  warn_about_settings_files(std::string(values.config_dir.view()), warnings);
  return warnings;
}

void print_warnings(const char* program, const std::vector<std::string>& warnings,
                    ProgramOutput& output) {
  for (const std::string& warning : warnings) {
    // Room for two paths and the words around them; a longer line is cut.
    Text<2 * kPathRoom + 200> line;
    format_text(line.sink(), "%s: warning: ", program);
    append_for_message(line.sink(), warning, output.typed_encoding());
    // The newline is added outside the fixed buffer, so a cut line still ends in one.
    output.write_error(std::string(line.view()) + "\n");
  }
}

void warn_about_board(const char* program, const HostValues& values, ProgramOutput& output) {
  print_warnings(program, board_warnings(values), output);
}

}  // namespace tav::posix
