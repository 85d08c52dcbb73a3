#include "web/http_server.h"

#include <deque>
#include <set>
#include <sstream>

#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "web/event_stream.h"

namespace tav::web {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

class EventStream;

struct HttpServer::State {
  State(asio::io_context& io, const ServerBounds& bounds, ReplySource& source)
      : io(io), bounds(bounds), source(source), acceptor(io), accept_pause(io), keep_alive(io) {}

  asio::io_context& io;
  ServerBounds bounds;
  ReplySource& source;
  tcp::acceptor acceptor;
  asio::steady_timer accept_pause;
  asio::steady_timer keep_alive;
  std::size_t connections = 0;
  std::set<std::shared_ptr<EventStream>> streams;
  bool stopped = false;
};

namespace {

using State = HttpServer::State;

/// The category of Beast's HTTP parse errors.
const boost::system::error_category& kHttpErrors =
    make_error_code(http::error::bad_method).category();

/// Counts one open connection for as long as it lives.
class ConnectionSlot {
 public:
  explicit ConnectionSlot(State& state) : state_(state) { ++state_.connections; }
  ~ConnectionSlot() { --state_.connections; }
  ConnectionSlot(const ConnectionSlot&) = delete;
  ConnectionSlot& operator=(const ConnectionSlot&) = delete;

 private:
  State& state_;
};

template <class Message>
void set_common_headers(Message& message, bool lasting) {
  message.set("Content-Security-Policy",
              beast::string_view(kContentSecurityPolicy.data(), kContentSecurityPolicy.size()));
  message.set("X-Content-Type-Options", "nosniff");
  message.set("Referrer-Policy", "no-referrer");
  message.set(http::field::cache_control, lasting ? "max-age=86400" : "no-store");
}

/// A reply of the server's own, for an error: a short plain text.
http::response<http::string_body> error_reply(http::status status, unsigned version) {
  http::response<http::string_body> reply{status, version};
  set_common_headers(reply, false);
  reply.set(http::field::content_type, "text/plain; charset=utf-8");
  reply.body() = std::string(http::obsolete_reason(status)) + "\n";
  reply.prepare_payload();
  return reply;
}

}  // namespace

/// A connection that asked for the event stream: it gets the header, the first event
/// and then every published event, and reads nothing more than an end.
class EventStream : public std::enable_shared_from_this<EventStream> {
 public:
  EventStream(tcp::socket socket, std::unique_ptr<ConnectionSlot> slot,
              std::shared_ptr<State> state)
      : state_(std::move(state)),
        slot_(std::move(slot)),
        socket_(std::move(socket)),
        deadline_(socket_.get_executor()) {}

  void start(std::string header_and_first_event) {
    state_->streams.insert(shared_from_this());
    push(std::make_shared<const std::string>(std::move(header_and_first_event)));
    watch_for_end();
  }

  void push(std::shared_ptr<const std::string> event) {
    if (closed_) {
      return;
    }
    if (queue_.size() >= state_->bounds.queued_events) {
      close();  // it reads nothing: it would only hold memory
      return;
    }
    queue_.push_back(std::move(event));
    if (queue_.size() == 1) {
      write_next();
    }
  }

  void close() {
    if (closed_) {
      return;
    }
    const auto self = shared_from_this();  // the set may hold the last reference
    closed_ = true;
    error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    deadline_.cancel();
    queue_.clear();
    state_->streams.erase(self);
  }

 private:
  void write_next() {
    auto self = shared_from_this();
    deadline_.expires_after(state_->bounds.write_time);
    deadline_.async_wait([self](error_code error) {
      if (!error) {
        self->close();  // the viewer took nothing for write_time
      }
    });
    asio::async_write(socket_, asio::buffer(*queue_.front()),
                      [self](error_code error, std::size_t) { self->on_written(error); });
  }

  void on_written(error_code error) {
    deadline_.cancel();
    if (error || closed_) {
      close();
      return;
    }
    queue_.pop_front();
    if (!queue_.empty()) {
      write_next();
    }
  }

  /// A viewer sends nothing after its request; any read that ends is its going away.
  void watch_for_end() {
    auto self = shared_from_this();
    socket_.async_read_some(asio::buffer(discard_), [self](error_code error, std::size_t) {
      if (error) {
        self->close();
      } else {
        self->watch_for_end();
      }
    });
  }

  // The state first: the slot counts in it until the slot goes.
  std::shared_ptr<State> state_;
  std::unique_ptr<ConnectionSlot> slot_;
  tcp::socket socket_;
  asio::steady_timer deadline_;
  std::deque<std::shared_ptr<const std::string>> queue_;
  std::array<char, 64> discard_{};
  bool closed_ = false;
};

namespace {

/// One connection's requests and replies, until it closes or becomes a stream.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, std::shared_ptr<State> state)
      : state_(std::move(state)),
        slot_(std::make_unique<ConnectionSlot>(*state_)),
        stream_(std::move(socket)),
        buffer_(state_->bounds.request_bytes) {}

  void read_request() {
    parser_.emplace();
    parser_->header_limit(std::uint32_t(state_->bounds.request_bytes));
    stream_.expires_after(state_->bounds.request_time);
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](error_code error, std::size_t) { self->on_request(error); });
  }

 private:
  void on_request(error_code error) {
    if (error == http::error::header_limit || error == asio::error::no_buffer_space ||
        error == http::error::buffer_overflow) {
      send(error_reply(http::status::request_header_fields_too_large, 11), false);
    } else if (error == http::error::unexpected_body || error == http::error::body_limit) {
      send(error_reply(http::status::payload_too_large, 11), false);
    } else if (error && error.category() == kHttpErrors && error != http::error::end_of_stream &&
               error != http::error::partial_message) {
      send(error_reply(http::status::bad_request, 11), false);  // not HTTP
    } else if (error) {
      close();  // gone, or too slow: nobody to answer
    } else {
      answer(parser_->get());
    }
  }

  void answer(const http::request<http::empty_body>& request) {
    const unsigned version = request.version();
    const bool keep_alive = request.keep_alive();
    const bool head = request.method() == http::verb::head;
    if (request.method() != http::verb::get && !head) {
      auto reply = error_reply(http::status::method_not_allowed, version);
      reply.set(http::field::allow, "GET, HEAD");
      send(std::move(reply), keep_alive);
      return;
    }
    // A HEAD is told what a GET would be, its Content-Length too, but gets no body.
    auto refusal = [version, head](http::status status) {
      auto reply = error_reply(status, version);
      if (head) {
        reply.body().clear();
      }
      return reply;
    };
    const std::string_view target(request.target().data(), request.target().size());
    if (target.empty() || target.front() != '/') {
      send(refusal(http::status::bad_request), false);
      return;
    }
    std::optional<Reply> found = state_->source.reply(target.substr(0, target.find('?')));
    if (!found) {
      send(refusal(http::status::not_found), keep_alive);
      return;
    }
    if (found->event_stream && !head) {
      start_stream(*found, version);
      return;
    }
    http::response<http::string_body> reply{http::status::ok, version};
    set_common_headers(reply, found->lasting);
    reply.set(http::field::content_type, found->content_type);
    reply.content_length(found->event_stream ? 0 : found->body.size());
    if (!head) {
      reply.body() = std::move(found->body);
    }
    send(std::move(reply), keep_alive);
  }

  void start_stream(const Reply& found, unsigned version) {
    http::response<http::empty_body> header{http::status::ok, version};
    set_common_headers(header, false);
    header.set(http::field::content_type, found.content_type);
    header.set(http::field::connection, "close");
    std::ostringstream text;
    text << header.base();
    stream_.expires_never();
    auto events = std::make_shared<EventStream>(stream_.release_socket(), std::move(slot_), state_);
    events->start(text.str() + found.body);
  }

  void send(http::response<http::string_body> reply, bool keep_alive) {
    reply.keep_alive(keep_alive);
    auto message = std::make_shared<http::response<http::string_body>>(std::move(reply));
    stream_.expires_after(state_->bounds.write_time);
    http::async_write(
        stream_, *message,
        [self = shared_from_this(), message, keep_alive](error_code error, std::size_t) {
          if (error || !keep_alive) {
            self->close();
          } else {
            self->read_request();
          }
        });
  }

  void close() {
    error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  // The state first: the slot counts in it until the slot goes.
  std::shared_ptr<State> state_;
  std::unique_ptr<ConnectionSlot> slot_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
};

void accept_next(const std::shared_ptr<State>& state);

/// One connection over the bound: closed at once, without a word, so that it costs
/// nothing and waits for nothing.
void refuse(tcp::socket socket) {
  error_code ignored;
  socket.set_option(asio::socket_base::linger(true, 0), ignored);
  socket.close(ignored);
}

void on_accept(const std::shared_ptr<State>& state, error_code error, tcp::socket socket) {
  if (state->stopped) {
    return;
  }
  if (error) {
    // Out of descriptors, say: try again shortly instead of spinning.
    state->accept_pause.expires_after(std::chrono::milliseconds(100));
    state->accept_pause.async_wait([state](error_code pause_error) {
      if (!pause_error) {
        accept_next(state);
      }
    });
    return;
  }
  if (state->connections >= state->bounds.connections) {
    refuse(std::move(socket));
  } else {
    std::make_shared<HttpSession>(std::move(socket), state)->read_request();
  }
  accept_next(state);
}

void accept_next(const std::shared_ptr<State>& state) {
  state->acceptor.async_accept([state](error_code error, tcp::socket socket) {
    on_accept(state, error, std::move(socket));
  });
}

void keep_streams_alive(const std::shared_ptr<State>& state, HttpServer& server) {
  state->keep_alive.expires_after(state->bounds.keep_alive);
  state->keep_alive.async_wait([state, &server](error_code error) {
    if (!error && !state->stopped) {
      server.publish(std::string(kKeepAliveComment));
      keep_streams_alive(state, server);
    }
  });
}

}  // namespace

HttpServer::HttpServer(asio::io_context& io, const tcp::endpoint& endpoint,
                       const ServerBounds& bounds, ReplySource& source)
    : state_(std::make_shared<State>(io, bounds, source)) {
  tcp::acceptor& acceptor = state_->acceptor;
  acceptor.open(endpoint.protocol());
  acceptor.set_option(asio::socket_base::reuse_address(true));
  acceptor.bind(endpoint);
  acceptor.listen(asio::socket_base::max_listen_connections);
  accept_next(state_);
  keep_streams_alive(state_, *this);
}

HttpServer::~HttpServer() {
  state_->stopped = true;
  error_code ignored;
  state_->acceptor.close(ignored);
  state_->accept_pause.cancel();
  state_->keep_alive.cancel();
  for (const auto& stream : std::set(state_->streams)) {
    stream->close();
  }
}

tcp::endpoint HttpServer::endpoint() const {
  return state_->acceptor.local_endpoint();
}

void HttpServer::publish(std::string event) {
  const auto shared = std::make_shared<const std::string>(std::move(event));
  for (const auto& stream : std::set(state_->streams)) {  // a push may close a stream
    stream->push(shared);
  }
}

}  // namespace tav::web
