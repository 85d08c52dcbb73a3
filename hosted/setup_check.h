// tavlix --check on every hosted platform: the portable findings about the settings
// and the board (monitor/settings_check.h), those only the platform has, and the
// report of them on standard output.
#pragma once

#include "hosted/platform.h"

namespace tav {

/// Checks the settings and the board of `setup` on `platform` and prints the report,
/// headed by `program`'s name ("tavlix", "TAVLIX"): 0 when it found no problem, 1
/// when it found one.
int check_setup(Platform& platform, const char* program, const HostedSetup& setup);

}  // namespace tav
