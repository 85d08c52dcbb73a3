#include <csignal>

#include "web/stop_signals.h"

namespace tav::web {

void add_stop_signals(boost::asio::signal_set& signals) {
  // Windows has no SIGHUP.
  signals.add(SIGINT);
  signals.add(SIGTERM);
}

}  // namespace tav::web
