// tavweb on a hosted platform, written once: the command line, the start warnings,
// the settings read as tavlix reads them, and the board's page served, soon after
// each change where WATCH is set and the platform can watch the board, and the
// targets of --notify told what happens where the platform sends notifications.
#pragma once

#include "hosted/platform.h"

namespace tav {

/// Runs tavweb on `platform` with this process's command line; its exit status.
int run_tavweb(Platform& platform);

}  // namespace tav
