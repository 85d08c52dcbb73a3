// The signals that stop tavweb: Ctrl-C and a polite kill on every system, and where
// there is one the hang-up of its terminal. The build takes stop_signals_posix.cc or
// stop_signals_windows.cc.
#pragma once

#include <boost/asio/signal_set.hpp>

namespace tav::web {

/// Adds to `signals` every signal that stops the server on this kind of system.
void add_stop_signals(boost::asio::signal_set& signals);

}  // namespace tav::web
