// tavlix --check on every hosted platform: the portable findings about the settings
// and the board (monitor/settings_check.h), those only the platform has, and the
// report of them on standard output.
#pragma once

#include "hosted/platform.h"

namespace tav {

/// The problems a check of the settings and the board of `setup` would report, for
/// the monitor's hint at the end of a run; nothing is printed.
int count_setup_problems(Platform& platform, const HostedSetup& setup);

/// Says on standard error through `output`, when `problems` is not 0, that the
/// settings or the board have problems and that `program` --check names them: one
/// line.
void hint_at_check(const char* program, int problems, ProgramOutput& output);

/// Checks the settings and the board of `setup` on `platform` and prints the report,
/// headed by `program`'s name ("tavlix", "TAVLIX"): 0 when it found no problem, 1
/// when it found one.
int check_setup(Platform& platform, const char* program, const HostedSetup& setup);

}  // namespace tav
