// The services the monitor runs on: the host, the board's files, the clock and, on DOS,
// the interrupt services.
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

}  // namespace tav
