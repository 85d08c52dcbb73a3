#include "web/http_server.h"

#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "web/client_share.h"
#include "web/event_stream.h"
#include "web/listen_address.h"

namespace tav::web {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

class EventStream;
class ConnectionSlot;

struct HttpServer::State {
  State(asio::io_context& io, const ServerBounds& bounds, ServedHosts hosts, ReplySource& source);

  asio::io_context& io;
  ServerBounds bounds;
  ServedHosts hosts;
  ReplySource& source;
  tcp::acceptor acceptor;
  asio::steady_timer accept_pause;
  asio::steady_timer keep_alive;
  /// This machine's addresses, which count as one client with loopback's.
  std::vector<asio::ip::address> machine = machine_addresses();
  /// Each client's connections and the bodies they hold (web/client_share.h).
  ClientShares shares;
  /// The open connections, by their number in `shares`.
  std::map<ClientShares::Id, ConnectionSlot*> slots;
  /// A descriptor kept back, given up for a moment when the system has no other, so
  /// that a connection waiting to be accepted then gets its 503 and not silence.
  std::optional<tcp::socket> spare;
  std::set<std::shared_ptr<EventStream>> streams;
  /// What a connection is sent when none can be taken, made once.
  std::string busy_reply;
  /// The header of an HTTP/1.1 stream of each content type, made at its first stream.
  std::map<std::string, SharedBody> stream_headers;
  SharedBody keep_alive_comment = std::make_shared<const std::string>(kKeepAliveComment);
  /// The names refused so far that were logged, each once.
  std::set<std::string> logged_names;
  /// Replies closed to make room for another whose bodies are not freed yet: that
  /// comes when their writes come back aborted, a turn of the loop later.
  std::size_t bodies_to_free = 0;
  bool stopped = false;
};

using State = HttpServer::State;

/// Counts one open connection for its client for as long as it lives, or until room
/// is made from it: then it closes its connection and counts no more.
class ConnectionSlot {
 public:
  ConnectionSlot(State& state, const ClientKey& client)
      : state_(state), id_(state.shares.add(client)) {
    state_.slots.emplace(id_, this);
  }
  ~ConnectionSlot() { forget(); }
  ConnectionSlot(const ConnectionSlot&) = delete;
  ConnectionSlot& operator=(const ConnectionSlot&) = delete;

  /// What closes the connection when room is made from it.
  void on_evict(std::function<void()> close) { close_ = std::move(close); }
  /// Closes the connection for a newcomer. The closing may end the connection's last
  /// owner, and this with it: nothing is touched after it.
  void evict() {
    const std::function<void()> close = std::move(close_);
    forget();
    if (close) {
      close();
    }
  }
  State& state() const { return state_; }
  ClientShares::Id id() const { return id_; }

 private:
  void forget() {
    if (!forgotten_) {
      forgotten_ = true;
      state_.shares.remove(id_);
      state_.slots.erase(id_);
    }
  }

  State& state_;
  ClientShares::Id id_;
  std::function<void()> close_;
  bool forgotten_ = false;
};

/// A body that a connection has yet to send, counted for its client while it is held.
class HeldBody {
 public:
  HeldBody(const ConnectionSlot& slot, SharedBody body)
      : shares_(&slot.state().shares), id_(slot.id()), body_(std::move(body)) {
    shares_->hold(id_, body_.get());
  }
  ~HeldBody() { release(); }
  HeldBody(HeldBody&& other) noexcept
      : shares_(std::exchange(other.shares_, nullptr)), id_(other.id_), body_(other.body_) {}
  HeldBody& operator=(HeldBody&& other) noexcept {
    if (this != &other) {
      release();
      shares_ = std::exchange(other.shares_, nullptr);
      id_ = other.id_;
      body_ = other.body_;
    }
    return *this;
  }
  const std::string& operator*() const { return *body_; }

 private:
  void release() {
    if (shares_ != nullptr) {
      shares_->release(id_, body_.get());
      shares_ = nullptr;
    }
  }

  ClientShares* shares_;
  ClientShares::Id id_;
  SharedBody body_;
};

namespace {

/// The category of Beast's HTTP parse errors.
const boost::system::error_category& kHttpErrors =
    make_error_code(http::error::bad_method).category();

/// Closes connections, oldest first from whom the shares say, until `body` can be
/// held by `slot`'s connection within the bounds of its client and of all.
void make_room_for_body(State& state, const ConnectionSlot& slot, const SharedBody& body) {
  while (const auto victim = state.shares.room_for_body(
             slot.id(), body.get(), state.bounds.held_bytes, state.bounds.client_held_bytes)) {
    state.slots.at(*victim)->evict();
  }
}

template <class Message>
void set_common_headers(Message& message, bool lasting) {
  message.set("Content-Security-Policy",
              beast::string_view(kContentSecurityPolicy.data(), kContentSecurityPolicy.size()));
  message.set("X-Content-Type-Options", "nosniff");
  message.set("Referrer-Policy", "no-referrer");
  message.set(http::field::cache_control, lasting ? "max-age=86400" : "no-store");
}

/// The header of a reply of the server's own, for an error, whose body is `body`.
http::response<http::empty_body> error_header(http::status status, unsigned version,
                                              const std::string& body) {
  http::response<http::empty_body> header{status, version};
  set_common_headers(header, false);
  header.set(http::field::content_type, "text/plain; charset=utf-8");
  header.content_length(body.size());
  return header;
}

/// The short plain text of an error reply.
std::string error_text(http::status status) {
  return std::string(http::obsolete_reason(status)) + "\n";
}

/// The 421 reply's text: which name is not served, and how the sysop serves it.
std::string misdirected_text(const std::string& name) {
  return error_text(http::status::misdirected_request) + "This server does not answer for \"" +
         name + "\". If it should, its sysop starts tavweb with --allow-host=" + name + ".\n";
}

/// Logs a refused name once, for the sysop who put a proxy or a name in front and sees
/// only 421s: the first names only, so that a client cannot fill the log.
void log_refused_name(State& state, const std::string& name) {
  constexpr std::size_t kMostLogged = 32;
  if (state.logged_names.size() >= kMostLogged || !state.logged_names.insert(name).second) {
    return;
  }
  std::fprintf(stderr,
               "tavweb: answered 421 to a request for \"%s\", a name it does not serve; "
               "--allow-host=%s serves it%s\n",
               name.c_str(), name.c_str(),
               state.logged_names.size() == kMostLogged ? " (further names are not logged)" : "");
}

std::string text_of(const http::response<http::empty_body>& header) {
  std::ostringstream text;
  text << header.base();
  return text.str();
}

/// The whole 503 reply: over a bound, come back later.
std::string make_busy_reply(const ServerBounds& bounds) {
  const std::string body = error_text(http::status::service_unavailable);
  auto header = error_header(http::status::service_unavailable, 11, body);
  header.set(http::field::retry_after, std::to_string(bounds.retry_after.count()));
  header.keep_alive(false);
  return text_of(header) + body;
}

}  // namespace

HttpServer::State::State(asio::io_context& io, const ServerBounds& bounds, ServedHosts hosts,
                         ReplySource& source)
    : io(io),
      bounds(bounds),
      hosts(std::move(hosts)),
      source(source),
      acceptor(io),
      accept_pause(io),
      keep_alive(io),
      busy_reply(make_busy_reply(bounds)) {
  error_code ignored;
  spare.emplace(io);
  spare->open(tcp::v4(), ignored);
}

/// A connection that asked for the event stream: it gets the header, the first event
/// and then every published event, and reads nothing more than an end.
class EventStream : public std::enable_shared_from_this<EventStream> {
 public:
  EventStream(tcp::socket socket, std::unique_ptr<ConnectionSlot> slot,
              std::shared_ptr<State> state)
      : state_(std::move(state)),
        slot_(std::move(slot)),
        socket_(std::move(socket)),
        deadline_(socket_.get_executor()) {
    // The kernel's own buffer grows to megabytes, which would take every event of a
    // viewer who reads nothing: the write bound and the queue bound would never come.
    error_code ignored;
    socket_.set_option(asio::socket_base::send_buffer_size(state_->bounds.stream_send_buffer),
                       ignored);
  }

  void start(SharedBody header, std::initializer_list<SharedBody> first_event) {
    state_->streams.insert(shared_from_this());
    state_->shares.mark_stream(slot_->id());
    slot_->on_evict([stream = weak_from_this()] {
      if (const auto self = stream.lock()) {
        self->close();
      }
    });
    push(std::move(header));
    for (const SharedBody& piece : first_event) {
      if (piece != nullptr) {
        push(piece);
      }
    }
    watch_for_end();
  }

  void push(SharedBody event) {
    if (closed_) {
      return;
    }
    if (queue_.size() >= state_->bounds.queued_events) {
      close();  // it reads nothing: it would only hold memory
      return;
    }
    queue_.emplace_back(*slot_, std::move(event));
    if (writing_ == 0) {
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
  /// Writes what is queued, at most a few events in one call.
  void write_next() {
    auto self = shared_from_this();
    deadline_.expires_after(state_->bounds.write_time);
    deadline_.async_wait([self](error_code error) {
      if (!error) {
        self->close();  // the viewer took nothing for write_time
      }
    });
    writing_ = std::min(queue_.size(), kEventsPerWrite);
    std::vector<asio::const_buffer> buffers;
    buffers.reserve(writing_);
    for (std::size_t i = 0; i < writing_; ++i) {
      buffers.push_back(asio::buffer(*queue_[i]));
    }
    asio::async_write(socket_, buffers,
                      [self](error_code error, std::size_t) { self->on_written(error); });
  }

  void on_written(error_code error) {
    deadline_.cancel();
    if (error || closed_) {
      close();
      return;
    }
    queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(writing_));
    writing_ = 0;
    if (!queue_.empty()) {
      write_next();
    }
  }

  static constexpr std::size_t kEventsPerWrite = 16;

  /// A viewer sends nothing after its request; any read that ends is its going away,
  /// and one that keeps sending is closed before it costs more than a few reads.
  void watch_for_end() {
    auto self = shared_from_this();
    socket_.async_read_some(asio::buffer(discard_), [self](error_code error, std::size_t got) {
      self->received_ += got;
      if (error || self->received_ > self->state_->bounds.stream_input) {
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
  std::deque<HeldBody> queue_;
  /// The events of the queue's front being written; 0 while none is.
  std::size_t writing_ = 0;
  std::array<char, 512> discard_{};
  std::size_t received_ = 0;
  bool closed_ = false;
};

namespace {

/// One connection's requests and replies, until it closes or becomes a stream.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, std::unique_ptr<ConnectionSlot> slot,
              std::shared_ptr<State> state)
      : state_(std::move(state)),
        slot_(std::move(slot)),
        stream_(std::move(socket)),
        buffer_(state_->bounds.request_bytes) {}
  ~HttpSession() {
    if (freeing_body_) {
      --state_->bodies_to_free;  // its write's handler, the last to hold it, is done
    }
  }
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  /// Reads its first request; room may be made from it from now on.
  void start() {
    slot_->on_evict([session = weak_from_this()] {
      if (const auto self = session.lock()) {
        if (self->sending_ && !self->freeing_body_) {
          self->freeing_body_ = true;
          ++self->state_->bodies_to_free;
        }
        self->close();
      }
    });
    read_request();
  }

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
      send_error(http::status::request_header_fields_too_large, 11, false);
    } else if (error == http::error::unexpected_body || error == http::error::body_limit) {
      send_error(http::status::payload_too_large, 11, false);
    } else if (error && error.category() == kHttpErrors && error != http::error::end_of_stream &&
               error != http::error::partial_message) {
      send_error(http::status::bad_request, 11, false);  // not HTTP
    } else if (error) {
      close();  // gone, or too slow: nobody to answer
    } else {
      answer_when_room(shared_from_this());
    }
  }

  /// Answers the request read once the bodies of the replies closed to make room are
  /// freed: on a loop slowed by a busy machine, the requests taken meanwhile would
  /// otherwise each make a body of megabytes while those are still held.
  static void answer_when_room(const std::shared_ptr<HttpSession>& self) {
    if (!self->stream_.socket().is_open()) {
      return;  // closed for a newcomer while it waited
    }
    if (self->state_->bodies_to_free > 0) {
      asio::post(self->stream_.get_executor(), [self] { answer_when_room(self); });
      return;
    }
    self->answer(self->parser_->get());
  }

  void answer(const http::request<http::empty_body>& request) {
    const unsigned version = request.version();
    const bool keep_alive = request.keep_alive();
    const bool head = request.method() == http::verb::head;
    head_ = head;
    if (request.method() != http::verb::get && !head) {
      const std::string body = error_text(http::status::method_not_allowed);
      auto header = error_header(http::status::method_not_allowed, version, body);
      header.set(http::field::allow, "GET, HEAD");
      send(std::move(header), std::make_shared<const std::string>(body), keep_alive);
      return;
    }
    const std::optional<RequestTarget> target =
        split_target(std::string_view(request.target().data(), request.target().size()));
    const std::size_t host_fields = request.count(http::field::host);
    // HTTP/1.1 asks for one Host; an HTTP/1.0 client (a script, never a browser) may
    // send none, and then the server it reached is the one it meant.
    if (!target || host_fields > 1 || (host_fields == 0 && version >= 11)) {
      send_error(http::status::bad_request, version, false);
      return;
    }
    const auto host_field = request[http::field::host];
    const std::string_view host =
        target->host ? *target->host : std::string_view(host_field.data(), host_field.size());
    if ((host_fields == 1 || target->host) && !state_->hosts.serves(host)) {
      refuse_host(host, version);
      return;
    }
    std::optional<Reply> found =
        state_->source.reply(target->path.substr(0, target->path.find('?')));
    if (!found) {
      send_error(http::status::not_found, version, keep_alive);
      return;
    }
    if (!head) {
      make_room_for_body(*state_, *slot_, found->body);
    }
    if (found->event_stream && !head) {
      start_stream(*found, version);
      return;
    }
    http::response<http::empty_body> header{http::status::ok, version};
    set_common_headers(header, found->lasting);
    header.set(http::field::content_type, found->content_type);
    header.content_length(found->event_stream ? 0 : found->body->size());
    send(std::move(header), std::move(found->body), keep_alive);
  }

  void start_stream(Reply& found, unsigned version) {
    stream_.expires_never();
    auto events = std::make_shared<EventStream>(stream_.release_socket(), std::move(slot_), state_);
    events->start(stream_header(found.content_type, version),
                  {found.event_head, found.body, found.event_tail});
  }

  /// A stream's header and retry line, made once for HTTP/1.1 and each content type.
  SharedBody stream_header(const std::string& content_type, unsigned version) {
    SharedBody& kept = state_->stream_headers[content_type];
    if (version == 11 && kept != nullptr) {
      return kept;
    }
    http::response<http::empty_body> header{http::status::ok, version};
    set_common_headers(header, false);
    header.set(http::field::content_type, content_type);
    header.set(http::field::connection, "close");
    // A proxy in front would otherwise hold events back to fill its buffer (nginx), or
    // compress them into blocks that come whole or not at all.
    header.set(http::field::cache_control, "no-store, no-transform");
    header.set("X-Accel-Buffering", "no");
    // How long a viewer waits before it connects again after the stream ends.
    auto text = std::make_shared<const std::string>(
        text_of(header) + "retry: " +
        std::to_string(std::chrono::milliseconds(state_->bounds.retry_after).count()) + "\n\n");
    if (version == 11) {
      kept = text;
    }
    return text;
  }

  /// A name not served gets no board data: a 421 that says how to serve it.
  void refuse_host(std::string_view host, unsigned version) {
    const std::string name = shown_host_name(host);
    log_refused_name(*state_, name);
    auto body = std::make_shared<const std::string>(misdirected_text(name));
    auto header = error_header(http::status::misdirected_request, version, *body);
    send(std::move(header), std::move(body), false);
  }

  void send_error(http::status status, unsigned version, bool keep_alive) {
    auto body = std::make_shared<const std::string>(error_text(status));
    auto header = error_header(status, version, *body);
    send(std::move(header), std::move(body), keep_alive);
  }

  /// Sends `header` and `body`: the body is shared, not copied. A HEAD is told what a
  /// GET would be, its Content-Length too, but gets no body.
  void send(http::response<http::empty_body> header, SharedBody body, bool keep_alive) {
    header.keep_alive(keep_alive);
    if (head_) {
      body = nullptr;
    }
    auto text = std::make_shared<const std::string>(text_of(header));
    std::array<asio::const_buffer, 2> buffers{asio::buffer(*text),
                                              body ? asio::buffer(*body) : asio::const_buffer()};
    if (body) {
      sending_.emplace(*slot_, body);
    }
    stream_.expires_after(state_->bounds.write_time);
    asio::async_write(
        stream_, buffers,
        [self = shared_from_this(), text, body, keep_alive](error_code error, std::size_t) {
          self->sending_.reset();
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
  /// The body being sent, counted for its client.
  std::optional<HeldBody> sending_;
  /// The request being answered is a HEAD.
  bool head_ = false;
  /// It was closed for a newcomer while it sent a body, which counts in
  /// `State::bodies_to_free` until this goes.
  bool freeing_body_ = false;
};

void accept_next(const std::shared_ptr<State>& state);

/// With no descriptor left for a connection that waits, gives up the spare for a
/// moment to take it and tell it to come back later: silence would look like a server
/// that is gone.
void refuse_one_waiting(State& state) {
  error_code ignored;
  state.spare->close(ignored);
  tcp::socket socket(state.io);
  state.acceptor.accept(socket, ignored);
  if (socket.is_open()) {
    socket.non_blocking(true, ignored);
    socket.write_some(asio::buffer(state.busy_reply), ignored);  // a fresh buffer takes it
    std::array<char, 512> request{};
    socket.read_some(asio::buffer(request), ignored);  // unread, it would reset the reply
    socket.shutdown(tcp::socket::shutdown_send, ignored);
    socket.close(ignored);
  }
  state.spare->open(tcp::v4(), ignored);
}

/// Serves a new connection: room is made for it from its own client when that has
/// its share, else from the client with the most when all the connections are taken.
void take_connection(const std::shared_ptr<State>& state, tcp::socket socket) {
  error_code unknown;
  const asio::ip::address address = socket.remote_endpoint(unknown).address();
  if (unknown) {
    error_code ignored;
    socket.close(ignored);  // gone already
    return;
  }
  const ClientKey client = client_of(address, state->machine);
  while (const auto victim = state->shares.room_for_connection(client, state->bounds.connections,
                                                               state->bounds.per_address)) {
    state->slots.at(*victim)->evict();
  }
  auto slot = std::make_unique<ConnectionSlot>(*state, client);
  std::make_shared<HttpSession>(std::move(socket), std::move(slot), state)->start();
}

void on_accept(const std::shared_ptr<State>& state, error_code error, tcp::socket socket) {
  if (state->stopped) {
    return;
  }
  if (error) {
    if (error == asio::error::no_descriptors && state->spare && state->spare->is_open()) {
      refuse_one_waiting(*state);
    }
    // Try again shortly instead of spinning.
    state->accept_pause.expires_after(std::chrono::milliseconds(100));
    state->accept_pause.async_wait([state](error_code pause_error) {
      if (!pause_error) {
        accept_next(state);
      }
    });
    return;
  }
  take_connection(state, std::move(socket));
  // The loop looks for new connections only between the handlers it has queued, one
  // of which may build a body of megabytes: the connections that wait are taken now,
  // so that a queue of them does not wait a turn of the loop each.
  constexpr int kMostAtOnce = 256;
  for (int taken = 0; taken < kMostAtOnce; ++taken) {
    tcp::socket waiting(state->io);
    error_code none;
    state->acceptor.accept(waiting, none);  // non-blocking: none waits, or no descriptor
    if (none) {
      break;
    }
    take_connection(state, std::move(waiting));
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
      server.publish(state->keep_alive_comment);
      keep_streams_alive(state, server);
    }
  });
}

}  // namespace

HttpServer::HttpServer(asio::io_context& io, const tcp::endpoint& endpoint,
                       const ServerBounds& bounds, ServedHosts hosts, ReplySource& source)
    : state_(std::make_shared<State>(io, bounds, std::move(hosts), source)) {
  tcp::acceptor& acceptor = state_->acceptor;
  acceptor.open(endpoint.protocol());
  acceptor.set_option(asio::socket_base::reuse_address(true));
  acceptor.bind(endpoint);
  acceptor.listen(asio::socket_base::max_listen_connections);
  acceptor.non_blocking(true);  // for the connections taken beside each accept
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

void HttpServer::publish(SharedBody event) {
  for (const auto& stream : std::set(state_->streams)) {  // a push may close a stream
    stream->push(event);
  }
}

}  // namespace tav::web
