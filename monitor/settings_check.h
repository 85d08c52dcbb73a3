// The settings check (tavlix --check): reads tavlix.ini and the board as the monitor
// would and reports, as findings, every way in which the monitor would show them
// wrongly or ignore a setting without a word: a key it does not know or reads twice,
// a number it cannot read or that wraps, fields that are invisible, off the screen or
// over each other, a log it cannot open, an on-line list or activity file it cannot
// read. Each step below is one kind of check; a new kind of finding goes into the step
// it belongs to, or into a step of its own called from check_monitor_setup.
#pragma once

#include "core/file_service.h"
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

}  // namespace tav
