// A small read-only HTTP/1.1 server on one Asio event loop (Boost.Beast): GET and HEAD
// only, for the names it serves (web/served_hosts.h), every reply with the page's
// security headers, and event streams (Server-Sent Events) that get every published
// event. One thread holds any number of streams, up to the bounds below, each
// documented in man/tavweb.1. The bounds of connections and of bytes are shares of
// each client (web/client_share.h): a newcomer is always served, and room is made for
// it from the client that holds the most, so that no one client keeps others out.
//
//   connections    open connections, streams included; a newcomer over it takes the
//                  place of the oldest stream of the client with the most
//   per_address    one client's share of them; a newcomer of a client at its share
//                  takes the place of that client's oldest stream
//   request_bytes  the request line and headers; a request with a body is refused
//   request_time   a request must arrive whole within this, counted from the connect
//                  or the previous reply, so an idle or slow client is closed
//   write_time     a reply, or an event a stream is sent, must be taken within this;
//                  a stream's send buffer is kept small (stream_send_buffer), so
//                  that a viewer who reads nothing meets this bound and the next
//   queued_events  events waiting for a stream that does not read; one more closes it
//   stream_input   bytes a stream's viewer may send after its request; more closes it
//   keep_alive     a stream with nothing to say gets a comment this often
//   held_bytes     the bytes of the bodies that connections have yet to send, each
//                  body counted once however many send it; over it, the client that
//                  holds the most loses its oldest connection that holds one
//   client_held_bytes  one client's share of them; over it, its own oldest goes
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "web/served_hosts.h"
#include "web/shared_bodies.h"

namespace tav::web {

struct ServerBounds {
  std::size_t connections = 1000;
  std::size_t per_address = 100;
  std::size_t request_bytes = 8192;
  std::chrono::milliseconds request_time{10000};
  std::chrono::milliseconds write_time{30000};
  std::size_t queued_events = 256;
  int stream_send_buffer = 16384;
  std::size_t stream_input = 1024;
  std::chrono::milliseconds keep_alive{15000};
  std::size_t held_bytes = std::size_t(32) << 20;
  std::size_t client_held_bytes = std::size_t(16) << 20;
  /// What a 503 tells the client to wait, and an event stream's viewer before it
  /// connects again after the stream ends.
  std::chrono::seconds retry_after{10};
};

/// The default share of the connections one client may hold: a tenth.
inline std::size_t default_per_address(std::size_t connections) {
  return connections >= 10 ? connections / 10 : 1;
}

/// The most lines one refresh sends as events of their own, more making one event of
/// the whole board: half the queue of a stream, so that a reader that takes them as
/// they come never meets the queue's bound.
inline std::size_t most_node_events(const ServerBounds& bounds) {
  return bounds.queued_events / 2;
}

/// What a GET of a path is answered with.
struct Reply {
  std::string content_type;
  SharedBody body;
  /// True for what never changes (a font), which browsers may keep for a day; all the
  /// rest may change with the board, tavlix.ini or a new version, and is not kept.
  bool lasting = false;
  /// True for an event stream: its first event is `event_head`, `body` and
  /// `event_tail` sent one after the other (so that a body shared with another reply,
  /// such as the board's JSON, becomes an event without a copy of megabytes); the
  /// connection then gets every published event until it closes.
  bool event_stream = false;
  SharedBody event_head = nullptr;
  SharedBody event_tail = nullptr;
};

class ReplySource {
 public:
  virtual ~ReplySource() = default;
  /// The reply to a GET of `path` (without its query); nullopt for "404 Not Found".
  virtual std::optional<Reply> reply(std::string_view path) = 0;
};

/// The Content-Security-Policy of every reply: the page's own script, style sheets and
/// font and its own event stream, nothing inline and nothing from elsewhere.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; font-src 'self'; "
    "connect-src 'self'; img-src 'none'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";

class HttpServer {
 public:
  /// Listens on `endpoint` at once (port 0: one the system chooses); serves as the
  /// loop `io` runs, for `hosts` only. Throws boost::system::system_error when it
  /// cannot listen.
  HttpServer(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint,
             const ServerBounds& bounds, ServedHosts hosts, ReplySource& source);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  /// Where it listens.
  boost::asio::ip::tcp::endpoint endpoint() const;
  /// Sends `event` (a whole Server-Sent Event) to every open stream.
  void publish(SharedBody event);

  /// The listener's and the connections' shared state.
  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace tav::web
