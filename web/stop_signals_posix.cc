/*
 * Registers the signals that stop the server on POSIX systems.
 */
#include <csignal>

#include "web/stop_signals.h"

namespace tav::web {

void add_stop_signals(boost::asio::signal_set& signals) {
  signals.add(SIGINT);
  signals.add(SIGTERM);
  signals.add(SIGHUP);
}

}  // namespace tav::web
