// tavweb's work on one event loop: the board read every DELAY milliseconds (each
// millisecond for a DELAY of 0 or less, as the monitor refreshes at every pass), and
// with a change watch also soon after a change, timed as the monitor times it
// (monitor/change_timing.h); the changes published to every event stream, and the
// HTTP server that serves the rest.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "monitor/change_timing.h"
#include "web/board_listeners.h"
#include "web/board_replies.h"
#include "web/http_server.h"
#include "web/news_wait.h"

namespace tav::web {

class RefreshingServer : BoardListener {
 public:
  /// Reads the board once and listens on `endpoint` for `hosts` (see HttpServer); the
  /// loop `io` then runs the refreshes and the server. With `watch` (null: DELAY
  /// alone), which must outlive the server, a change is read soon after it happens.
  /// `listeners` hear every refresh's call events, the first's too; every stream gets
  /// a "call" event for each call that begins or ends. `more` (null: none), which must
  /// outlive the server, answers the paths the board does not.
  RefreshingServer(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint,
                   const ServerBounds& bounds, ServedHosts hosts, const MonitorSettings& settings,
                   FileService& files, std::string system_dir, std::string font,
                   ChangeWatch* watch = nullptr, BoardListeners listeners = BoardListeners(),
                   ReplySource* more = nullptr);
  RefreshingServer(const RefreshingServer&) = delete;
  RefreshingServer& operator=(const RefreshingServer&) = delete;

  const HttpServer& server() const { return server_; }
  const BoardReplies& replies() const { return board_; }
  /// Board reads so far.
  long refreshes() const { return refreshes_; }

 private:
  /// Publishes a "call" event for each call that began or ended.
  void refreshed(const std::vector<history::CallEvent>& events,
                 const history::RefreshMoment& moment) override;
  void refresh();
  void schedule_refresh();
  /// The milliseconds since the server started, for the change timing.
  std::uint32_t now_ms() const;
  /// Waits for the watch's news while the change timing wants it.
  void wait_for_news();
  /// Takes the watch's news and times the refresh it asks for.
  void take_news();
  /// Sets the change timer to the refresh the changes taken ask for.
  void schedule_change_refresh();

  BoardReplies board_;
  BoardListeners listeners_;
  HttpServer server_;
  boost::asio::steady_timer timer_;
  std::chrono::milliseconds period_;
  long refreshes_ = 0;
  ChangeWatch* watch_;
  ChangeTiming change_timing_;
  boost::asio::steady_timer change_timer_;
  std::optional<NewsWait> news_;  ///< with a watch
  bool waiting_for_news_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace tav::web
