// tavweb's work on one event loop: the board read every DELAY milliseconds (each
// millisecond for a DELAY of 0 or less, as the monitor refreshes at every pass), the
// changes published to every event stream, and the HTTP server that serves the rest.
#pragma once

#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "web/board_replies.h"
#include "web/http_server.h"

namespace tav::web {

class RefreshingServer {
 public:
  /// Reads the board once and listens on `endpoint` for `hosts` (see HttpServer); the
  /// loop `io` then runs the refreshes and the server.
  RefreshingServer(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint,
                   const ServerBounds& bounds, ServedHosts hosts, const MonitorSettings& settings,
                   FileService& files, std::string system_dir, std::string font);

  const HttpServer& server() const { return server_; }
  const BoardReplies& replies() const { return board_; }
  /// Board reads so far.
  long refreshes() const { return refreshes_; }

 private:
  void refresh();
  void schedule_refresh();

  BoardReplies board_;
  HttpServer server_;
  boost::asio::steady_timer timer_;
  std::chrono::milliseconds period_;
  long refreshes_ = 0;
};

}  // namespace tav::web
