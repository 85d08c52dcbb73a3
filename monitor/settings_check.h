// The settings check (tavlix --check): reads tavlix.ini and the board as the monitor
// would and reports, as findings, every way in which the monitor would show them
// wrongly or ignore a setting without a word: a key it does not know or reads twice,
// a number it cannot read or that wraps, fields that are invisible, off the screen or
// over each other, a log it cannot open, an on-line list or activity file it cannot
// read. Each step below is one kind of check; a new kind of finding goes into the step
// it belongs to, or into a step of its own called from check_monitor_setup.
#pragma once

#include <string_view>

#include "core/file_service.h"
#include "core/path_text.h"
#include "host/host.h"
#include "monitor/finding.h"
#include "monitor/settings.h"

namespace tav {

struct ScreenSize {
  int columns = 80;
  int rows = 25;
};

/// What a check reads and what it knows of the platform it runs on.
struct CheckInput {
  const HostValues& values;
  /// The settings as the monitor reads them from the same file.
  const MonitorSettings& settings;
  FileService& files;
  FileProbe& probe;
  /// The screen the fields must fit: 80x25, or the terminal's size when there is one.
  ScreenSize screen;
};

/// Every finding about the settings file and the board, into `sink`.
void check_monitor_setup(const CheckInput& input, FindingSink& sink);

// The findings a monitor also gives as warnings at its start, in the same words: each
// is a board the monitor would otherwise show wrongly without a word.

/// The on-line list of `system_dir` (its path into `path`) missing or unreadable, as
/// found through `probe`: false when it is so, and the finding went to `sink`.
bool report_unreadable_online_list(FileProbe& probe, std::string_view system_dir, FindingSink& sink,
                                   PathText& path);

/// `count` activity files that cannot be read, `first` of them for `reason`; nothing
/// when `count` is 0.
void report_unreadable_activity_files(int count, std::string_view first, std::string_view reason,
                                      FindingSink& sink);

/// The settings file `path`, there but unreadable for `reason`.
void report_unreadable_settings_file(std::string_view path, std::string_view reason,
                                     FindingSink& sink);

}  // namespace tav
