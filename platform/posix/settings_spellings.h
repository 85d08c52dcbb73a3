// The settings file's spellings in its directory: a POSIX directory may hold
// tavlix.ini and TAVLIX.INI side by side (an editor on each system, or a name planted
// by another user), and the readers take one of them by a fixed rule. The start
// warnings and the settings check say which one is read and why each other is not.
#pragma once

#include <string>
#include <vector>

#include "monitor/finding.h"

namespace tav::posix {

struct SettingsSpelling {
  std::string path;
  std::string why_not_read;  ///< why it cannot be read; empty when it can
};

struct SettingsSpellings {
  /// Every spelling there, in the order the readers try them: tavlix.ini itself,
  /// then the others in byte order.
  std::vector<SettingsSpelling> all;
  /// The one the readers read, the first that can be read; empty when none can.
  std::string read;
};

/// The spellings of the settings file in `config_dir` (empty, or ending in "/").
SettingsSpellings settings_spellings(const std::string& config_dir);

/// A finding, for the settings check and the start warnings alike, for each spelling
/// of the settings file in `config_dir` but the one the readers take (the one read,
/// else the first, which the portable findings name): why it is not read and what is
/// read instead.
void check_settings_spellings(const std::string& config_dir, FindingSink& sink);

}  // namespace tav::posix
