#include "platform/posix/settings_spellings.h"

#include <algorithm>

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
    std::rotate(paths.begin(), exact, exact + 1);
  }
  SettingsSpellings spellings;
  for (const std::string& path : paths) {
    SettingsSpelling spelling{path, why_unreadable(path)};
    if (spelling.why_not_read.empty() && spellings.read.empty()) {
      spellings.read = path;
    }
    spellings.all.push_back(std::move(spelling));
  }
  return spellings;
}

}  // namespace tav::posix
