// The monitor's entry, as the host calls it, and the services it runs on.
#pragma once

#include "core/clock.h"
#include "core/file_service.h"
#include "core/interrupt_services.h"
#include "host/host.h"
#include "monitor/log_activity.h"

namespace tav {

struct MonitorServices {
  Host& host;
  FileService& files;
  Clock& clock;
  InterruptServices* interrupts = nullptr;  ///< null where there are none (POSIX)
  TailRoom tail_room = {};  ///< where a log's whole tail is read at once; none on DOS
};

/// Runs the monitor until Enter or Esc: start-up, the polling loop, leaving. The
/// arguments are not used. Returns 0 to the host.
int monitor_main(MonitorServices& services, int argument_count, char** arguments);

}  // namespace tav
