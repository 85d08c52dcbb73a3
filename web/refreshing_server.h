// tavweb's work on one event loop: the board refreshed every DELAY milliseconds (each
// millisecond for a DELAY of 0 or less, as the monitor refreshes at every pass), and
// with a change watch also soon after a change, settled as the monitor settles it
// (monitor/change_timing.h) but with no gap for a flash to end, only a bound on a
// busy board's rate (web/refresh_bound.h); the changes published to every event
// stream, and the HTTP server that serves the rest.
//
// A refresh reads only what may have changed: while the watch can vouch for the
// board, the nodes whose files it saw change (and those whose last read failed), with
// every node read once a minute besides as a safety net; every node at each refresh
// without a sound watch (none, lost, or a board on a network file system, where other
// machines' writes raise no event). The files are read on a thread of their own
// (web/board_reader.h), a read of every node in parts so that a change waits for one
// part at most; a read that hangs leaves the loop serving the last texts, which turn
// stale after a bound.
#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "monitor/change_timing.h"
#include "web/board_listeners.h"
#include "web/board_reader.h"
#include "web/board_replies.h"
#include "web/http_server.h"
#include "web/news_wait.h"
#include "web/refresh_bound.h"

namespace tav::web {

/// How a refresh reads; the defaults are tavweb's.
struct ReadPace {
  /// The longest a read may take before the nodes it reads show as stale.
  std::chrono::milliseconds hang_bound{5000};
  /// Every node is read at this pace even while the watch tells of every change.
  std::chrono::milliseconds every_node{60000};
  /// The most nodes one read takes of a read of every node.
  int part = 1024;
};

class RefreshingServer : BoardListener {
 public:
  /// Reads the board once and listens on `endpoint` for `hosts` (see HttpServer); the
  /// loop `io` then runs the refreshes and the server. With `watch` (null: DELAY
  /// alone), which must outlive the server, a change is read soon after it happens;
  /// `listeners` hear every refresh, on the loop; every stream gets a "call" event for
  /// each call that begins or ends. `more` (null: none), which must outlive the
  /// server, answers the paths the board does not.
  RefreshingServer(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint,
                   const ServerBounds& bounds, ServedHosts hosts, const MonitorSettings& settings,
                   FileService& files, std::string system_dir, std::string font,
                   ChangeWatch* watch = nullptr, BoardListeners listeners = BoardListeners(),
                   const ReadPace& pace = {}, ReplySource* more = nullptr);
  RefreshingServer(const RefreshingServer&) = delete;
  RefreshingServer& operator=(const RefreshingServer&) = delete;

  const HttpServer& server() const { return server_; }
  const BoardReplies& replies() const { return board_; }
  /// Reads of the board's files so far (a read of every node counts each part).
  long refreshes() const { return refreshes_; }

  /// Stops reading and waits up to `bound` for the read under way (call with the loop
  /// stopped): false when it still hangs.
  bool finish_reads(std::chrono::milliseconds bound) { return reader_.finish(bound); }

 private:
  /// Publishes a "call" event for each call that began or ended (none for the first
  /// refresh, before any stream).
  void refreshed(const std::vector<history::CallEvent>& events,
                 const history::RefreshMoment& moment) override;
  /// Sets the paced timer to the next paced refresh: DELAY after the last one while
  /// something must be read at that pace (no sound watch, a node whose read failed),
  /// else at the next read of every node or the next line that turns stale.
  void schedule_refresh();
  /// The time from one paced refresh to the next, as things stand.
  std::chrono::steady_clock::duration paced_wait() const;
  /// True while nothing is to be read: the board as read is the board now.
  bool live() const;
  /// Does what is due while no read is under way: the watch's news taken, the reads a
  /// refresh asks for begun, a refresh whose reads are done ended.
  void advance();
  /// Adds what a refresh must read: every node, or the nodes the watch saw change,
  /// and for the DELAY refresh (`paced`) those whose last read failed. True when it
  /// asked for every node.
  bool plan_reads(bool paced);
  /// Ends each refresh whose reads are all done.
  void end_refreshes();
  /// Begins the next read planned; false when there is none.
  bool read_next();
  /// Takes what a read found.
  void take_read(const std::vector<WebLine>& lines);
  /// Sends `events` to every stream and tells the listeners of the lines that
  /// changed.
  void publish(std::vector<SharedBody> events);
  /// Now, as the listeners are told it.
  static history::RefreshMoment refresh_moment();
  /// The milliseconds since the server started, for the change timing.
  std::uint32_t now_ms() const;
  /// Waits for the watch's news while the change timing wants it.
  void wait_for_news();
  /// Sets the change timer to the refresh the changes taken ask for.
  void schedule_change_refresh();

  BoardReplies board_;
  BoardListeners listeners_;
  HttpServer server_;
  ReadPace pace_;
  boost::asio::steady_timer timer_;
  std::chrono::milliseconds period_;
  long refreshes_ = 0;
  bool serving_ = false;  ///< past the first read, which no stream sees
  ChangeWatch* watch_;
  ChangeTiming change_timing_;
  RefreshBound change_bound_;  ///< in place of the monitor's gap: the web has no flash
  boost::asio::steady_timer change_timer_;
  boost::asio::steady_timer hang_timer_;
  std::optional<NewsWait> news_;  ///< with a watch
  bool waiting_for_news_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();

  /// A refresh whose reads are planned or under way.
  struct OpenRefresh {
    bool open = false;
    /// The read of every node (counted from 1) it waits for; 0: none.
    long every_node_read = 0;
  };
  bool refresh_due_ = false;                          ///< the paced timer asked for a refresh
  std::chrono::steady_clock::time_point last_paced_;  ///< when it last did
  OpenRefresh paced_;                                 ///< the DELAY refresh
  OpenRefresh change_;                                ///< the refresh the change timing asked for
  std::uint32_t change_began_ = 0;                    ///< when it began
  bool flashed_ = false;                              ///< its reads changed a line
  std::set<int> to_read_;                             ///< the nodes planned
  bool every_node_wanted_ = false;                    ///< a read of every node is planned
  int every_node_next_ = 0;    ///< the next node of the read of every node under way
  long every_node_reads_ = 0;  ///< the reads of every node begun
  std::chrono::steady_clock::time_point every_node_began_;
  std::vector<int> reading_;  ///< the nodes of the read under way
  BoardReader reader_;        ///< last: its thread ends before what it reads through
};

}  // namespace tav::web
