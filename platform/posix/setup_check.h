// tavlix --check on a POSIX system: the portable findings about the settings and the
// board (monitor/settings_check.h), the findings only this system has, and the report
// of them on standard output.
#pragma once

#include "monitor/finding.h"
#include "monitor/settings.h"
#include "platform/posix/host_options.h"
#include "platform/posix/posix_files.h"

namespace tav::posix {

/// The findings only a POSIX system has, about the setup `setup` with `settings`: the
/// terminal the monitor would run on, and the ways of this system's files (a board
/// where writes from other machines raise no change event). A new POSIX-only finding
/// goes here, beside the others.
void check_posix_setup(const HostSetup& setup, const MonitorSettings& settings, FindingSink& sink);

/// The problems a check of the settings and the board of `setup` would report, for the
/// monitor's hint at the end of a run; nothing is printed.
int count_setup_problems(const HostSetup& setup, PosixFileService& files);

/// Says on standard error, when `problems` is not 0, that the settings or the board
/// have problems and that tavlix --check names them: one line.
void hint_at_check(int problems);

/// Checks the settings and the board of `setup`, read through `files`, and prints
/// the report: 0 when it found no problem, 1 when it found one.
int check_setup(const HostSetup& setup, PosixFileService& files);

}  // namespace tav::posix
