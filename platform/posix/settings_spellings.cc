/*
 * Finds the names in the config directory that spell the settings file, settles which one is read,
 * and turns the others into findings. settings_spellings puts the paths in the readers' order and
 * probes each; for_each_other_spelling picks the one taken and hands the rest to the callback in
 * check_settings_spellings, which words a finding for each.
 */
#include "platform/posix/settings_spellings.h"

#include <algorithm>

#include "core/format.h"
#include "monitor/check_steps.h"
#include "monitor/settings.h"
#include "platform/posix/directory_listings.h"
#include "platform/posix/posix_file_probe.h"

namespace tav::posix {

SettingsSpellings settings_spellings(const std::string& config_dir) {
  const std::string asked = config_dir + std::string(kSettingsFileName);
  std::vector<std::string> paths = DirectoryListings().spellings(asked);
  // The readers try the name as asked first (see open_any_spelling).
  const auto exact = std::find(paths.begin(), paths.end(), asked);
  if (exact != paths.end()) {
    // Moves the asked name to the front and shifts those before it by one, keeping their order: A,
    // B, asked, C becomes asked, A, B, C. A plain swap would put B ahead of A.
    std::rotate(paths.begin(), exact, exact + 1);
  }
  SettingsSpellings spellings;
  for (const std::string& path : paths) {
    SettingsSpelling spelling{path, why_unreadable(path)};
    // The first readable path wins, so the order set above decides. This test must come before the
    // move below, which empties the spelling.
    if (spelling.why_not_read.empty() && spellings.read.empty()) {
      spellings.read = path;
    }
    spellings.all.push_back(std::move(spelling));
  }
  return spellings;
}

namespace {

/// Calls `tell` with each spelling but the one the readers take, and that one.
template <typename Tell>
void for_each_other_spelling(const std::string& config_dir, Tell tell) {
  const SettingsSpellings spellings = settings_spellings(config_dir);
  if (spellings.all.empty()) {
    return;
  }
  // With none readable, the first spelling counts as taken and gets no finding here; the callback
  // still receives the empty path and words its text by it.
  const std::string& taken = spellings.read.empty() ? spellings.all.front().path : spellings.read;
  for (const SettingsSpelling& spelling : spellings.all) {
    if (spelling.path != taken) {
      tell(spelling, spellings.read);
    }
  }
}

}  // namespace

void check_settings_spellings(const std::string& config_dir, FindingSink& sink) {
  for_each_other_spelling(
      config_dir, [&](const SettingsSpelling& spelling, const std::string& read) {
        Finding finding;
        finding.file = spelling.path;
        finding.what.assign("another spelling of the settings file");
        append_reason(finding.what.sink(), spelling.why_not_read);
        if (read.empty()) {
          finding.instead.assign("it is not read, nor is any other spelling: the defaults apply");
        } else {
          format_text(finding.instead.sink(), "it is not read; %s is", read.c_str());
        }
        finding.mend.assign("keep one settings file: remove the other spelling");
        sink.add(finding);
      });
}

}  // namespace tav::posix
