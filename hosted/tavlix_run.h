// tavlix on a hosted platform, written once: the command line, --check, the start
// warnings, --once (the board printed as text lines or JSON without a terminal), and
// the monitor on the terminal, paced by the board's change watch where WATCH is set.
#pragma once

#include "hosted/platform.h"

namespace tav {

/// Runs tavlix on `platform` with this process's command line; its exit status.
int run_tavlix(Platform& platform);

}  // namespace tav
