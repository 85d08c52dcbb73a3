// tavweb's service on a fixture board, over real loopback connections: what each path
// answers, the headers of every reply, the methods refused, the event stream, and the
// bounds that keep an oversized, slow or surplus client from stalling anybody else.
#include "web/refreshing_server.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "tests/support/fixture_board.h"
#include "tests/support/no_descriptors_left.h"

namespace tav::web {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

/// The service on its own thread, on a loopback port of its own.
class RunningService {
 public:
  RunningService(FixtureBoard& board, const MonitorSettings& settings, const ServerBounds& bounds,
                 std::string font = "", const char* address = "127.0.0.1") {
    const tcp::endpoint listen(asio::ip::make_address(address), 0);
    service_.emplace(io_, listen, bounds, ServedHosts(listen, "bbs.example.org"), settings,
                     board.files(), board.dir(), std::move(font));
    endpoint_ = service_->server().endpoint();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~RunningService() {
    io_.stop();
    thread_.join();
  }

  /// A connection from `from`, one of this machine's loopback addresses, with a
  /// receive buffer of `receive_buffer` bytes (0: the system's); `before_connecting`
  /// runs once its socket is open.
  tcp::socket connect(const char* from = "127.0.0.1", int receive_buffer = 0,
                      const std::function<void()>& before_connecting = {}) {
    const auto source = asio::ip::make_address(from);
    tcp::socket socket(client_io_);
    socket.open(source.is_v4() ? tcp::v4() : tcp::v6());
    if (receive_buffer > 0) {
      socket.set_option(asio::socket_base::receive_buffer_size(receive_buffer));
    }
    socket.bind(tcp::endpoint(source, 0));
    // A server on [::] is reached from IPv4 at 127.0.0.1, and comes as ::ffff:127.0.0.1.
    const auto to = endpoint_.address().is_unspecified()
                        ? tcp::endpoint(source.is_v4() ? asio::ip::make_address("127.0.0.1")
                                                       : asio::ip::make_address("::1"),
                                        endpoint_.port())
                        : endpoint_;
    if (before_connecting) {
      before_connecting();
    }
    socket.connect(to);
    return socket;
  }

  /// A connection that asked for the event stream.
  tcp::socket open_stream(const char* from = "127.0.0.1", int receive_buffer = 0) {
    tcp::socket socket = connect(from, receive_buffer);
    asio::write(socket,
                asio::buffer(std::string("GET /events HTTP/1.1\r\nHost: localhost\r\n\r\n")));
    return socket;
  }

  /// Sends `request` as it stands and reads the reply.
  http::response<http::string_body> exchange(const std::string& request) {
    tcp::socket socket = connect();
    asio::write(socket, asio::buffer(request));
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> reply;
    http::read(socket, buffer, reply);
    return reply;
  }

  /// The reply to a HEAD of `target`, and what came after its header until the server
  /// closed the connection: where a body would be.
  struct HeadReply {
    http::response<http::string_body> reply;
    std::string after_header;
  };
  HeadReply head(const std::string& target) {
    tcp::socket socket = connect();
    asio::write(socket, asio::buffer("HEAD " + target +
                                     " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n"));
    std::string bytes;
    boost::system::error_code error;
    asio::read(socket, asio::dynamic_buffer(bytes), error);  // up to the close
    const std::size_t header_end = bytes.find("\r\n\r\n");
    if (header_end == std::string::npos) {
      ADD_FAILURE() << "no whole header in " << bytes;
      return {};
    }
    http::response_parser<http::string_body> parser;
    parser.skip(true);  // a HEAD reply's Content-Length is that of the GET's body
    boost::beast::error_code parse_error;
    parser.put(asio::buffer(bytes.data(), header_end + 4), parse_error);
    EXPECT_FALSE(parse_error) << parse_error.message();
    return {parser.release(), bytes.substr(header_end + 4)};
  }

  http::response<http::string_body> get(const std::string& target, const char* method = "GET") {
    return exchange(std::string(method) + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  }

 private:
  asio::io_context io_;
  asio::io_context client_io_;
  std::optional<RefreshingServer> service_;
  tcp::endpoint endpoint_;
  std::thread thread_;
};

/// A header's value as a std::string.
std::string field(const http::response<http::string_body>& reply, http::field name) {
  return std::string(reply[name]);
}
std::string field(const http::response<http::string_body>& reply, const char* name) {
  return std::string(reply[name]);
}

/// Reads until the peer closes or `limit` passes: true when it closed.
bool closes_within(tcp::socket& socket, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  socket.non_blocking(true);
  char byte;
  while (std::chrono::steady_clock::now() < end) {
    boost::system::error_code error;
    const std::size_t got = socket.read_some(asio::buffer(&byte, 1), error);
    if (error == asio::error::would_block) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } else if (error || got == 0) {
      return true;
    }
  }
  return false;
}

/// The next event of a stream: its lines up to the blank line. A comment (the
/// keep-alive, sent once a busy machine stretches a test past its period) is no event
/// and is passed over.
std::string next_event(tcp::socket& socket, asio::streambuf& buffer) {
  for (;;) {
    asio::read_until(socket, buffer, "\n\n");
    std::string text(asio::buffers_begin(buffer.data()), asio::buffers_end(buffer.data()));
    const std::size_t end = text.find("\n\n") + 2;
    buffer.consume(end);
    if (text.rfind(':', 0) != 0) {
      return text.substr(0, end);
    }
  }
}

class RefreshingServerTest : public ::testing::Test {
 protected:
  RefreshingServerTest() {
    board_.write_online({"Anna", "", "Evil\r<img src=x onerror=alert(1)>"});
    board_.write_activity(1, {"Reading mail"});
    board_.write_activity(2, {"Downloading", "Fake Fred"});
    settings_.LINES = 3;
    settings_.VISIBLE = 3;
    settings_.DELAY = 20;
    settings_.LOGDEFAULT.assign("zur Zeit keine Info");
    bounds_.request_time = std::chrono::milliseconds(400);
  }

  /// A board of a thousand lines, every one showing `name`, three of them visible.
  void show_a_thousand_lines(const std::string& name) {
    board_.write_online(std::vector<std::string>(1000, name));
    settings_.LINES = 1000;
    settings_.VISIBLE = 3;
  }

  FixtureBoard board_;
  MonitorSettings settings_;
  ServerBounds bounds_;
};

TEST_F(RefreshingServerTest, EveryPathWithItsTypeAndTheSecurityHeaders) {
  RunningService service(board_, settings_, bounds_);
  struct Case {
    const char* target;
    const char* type;
  };
  for (const Case& c :
       {Case{"/", "text/html; charset=utf-8"}, Case{"/nodes.json?x=1", "application/json"},
        Case{"/page.js", "text/javascript; charset=utf-8"},
        Case{"/page.css", "text/css; charset=utf-8"},
        Case{"/layout.css", "text/css; charset=utf-8"}}) {
    const auto reply = service.get(c.target);
    EXPECT_EQ(reply.result(), http::status::ok) << c.target;
    EXPECT_EQ(field(reply, http::field::content_type), c.type) << c.target;
    EXPECT_EQ(field(reply, "Content-Security-Policy"), std::string(kContentSecurityPolicy))
        << c.target;
    EXPECT_EQ(field(reply, "X-Content-Type-Options"), "nosniff") << c.target;
  }
  const auto missing = service.get("/etc/passwd");
  EXPECT_EQ(missing.result(), http::status::not_found);
  EXPECT_EQ(field(missing, "X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(service.get("/cp437.ttf").result(), http::status::not_found);  // no font given

  for (const char* target : {"/", "/nodes.json", "/page.css"}) {
    const auto [head, after_header] = service.head(target);
    EXPECT_EQ(head.result(), http::status::ok) << target;
    EXPECT_EQ(field(head, http::field::content_length),
              field(service.get(target), http::field::content_length))
        << target;
    EXPECT_EQ(field(head, "Content-Security-Policy"), std::string(kContentSecurityPolicy))
        << target;
    EXPECT_EQ(after_header, "") << "a HEAD reply carries no body: " << target;
  }
  const auto [stream_head, after_stream_head] = service.head("/events");
  EXPECT_EQ(stream_head.result(), http::status::ok);
  EXPECT_EQ(after_stream_head, "") << "nor does the event stream's, which starts no stream";
  const auto [missing_head, after_missing] = service.head("/missing");
  EXPECT_EQ(missing_head.result(), http::status::not_found);
  EXPECT_EQ(after_missing, "") << "nor does a refusal";
}

TEST_F(RefreshingServerTest, OnlyTheFontMayBeKeptByBrowsers) {
  RunningService service(board_, settings_, bounds_, "a font's bytes");
  // The board, its layout from tavlix.ini and the page of this version all change.
  for (const char* target :
       {"/", "/nodes.json", "/page.js", "/page.css", "/layout.css", "/missing"}) {
    EXPECT_EQ(field(service.get(target), http::field::cache_control), "no-store") << target;
    EXPECT_EQ(field(service.head(target).reply, http::field::cache_control), "no-store") << target;
  }
  const auto font = service.get("/cp437.ttf");
  EXPECT_EQ(font.body(), "a font's bytes");
  EXPECT_EQ(field(font, http::field::cache_control), "max-age=86400");
}

TEST_F(RefreshingServerTest, ThePageAndTheJsonShowTheBoardWithEveryTextEscaped) {
  RunningService service(board_, settings_, bounds_);
  const std::string page = service.get("/").body();
  EXPECT_NE(page.find(">Anna<"), std::string::npos);
  EXPECT_NE(page.find(">Fake Fred<"), std::string::npos);
  EXPECT_NE(page.find("Evil♪&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  for (const char* id : {"id=\"clock\"", "id=\"l3-name\"", "id=\"node-3\""}) {
    const std::size_t first = page.find(id);
    EXPECT_NE(first, std::string::npos) << id;
    EXPECT_EQ(page.find(id, first + 1), std::string::npos) << id << " twice";
  }

  const auto board = nlohmann::json::parse(service.get("/nodes.json").body());
  ASSERT_EQ(board["nodes"].size(), 3u);
  EXPECT_EQ(board["nodes"][1]["name"], "Fake Fred");
  EXPECT_EQ(board["nodes"][2]["name"], "Evil♪<img src=x onerror=alert(1)>");
  // Unchanged since the first read: no later than the last refresh, which may lie a
  // second further on (a refresh every 20 ms).
  EXPECT_LE(board["nodes"][0]["since"].get<std::string>(), board["time"].get<std::string>());
  // What the screen shows (the texts and, for the page's grid, as its fields fit them)
  // and when it last changed; nothing that tells a free, faked or disguised node apart.
  for (const auto& node : board["nodes"]) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : node.items()) {
      keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"activity", "name", "node", "screen_activity",
                                              "screen_name", "since", "stale"}));
  }
  EXPECT_EQ(board["nodes"][0]["screen_name"], board["nodes"][0]["name"]);  // no NAMELENGTH
}

TEST_F(RefreshingServerTest, AnythingButGetAndHeadIsRefused) {
  RunningService service(board_, settings_, bounds_);
  for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS", "TRACE", "CONNECT"}) {
    const auto reply = service.get("/", method);
    EXPECT_EQ(reply.result(), http::status::method_not_allowed) << method;
    EXPECT_EQ(field(reply, http::field::allow), "GET, HEAD") << method;
  }
}

TEST_F(RefreshingServerTest, OversizedAndMalformedRequestsAreRefused) {
  RunningService service(board_, settings_, bounds_);
  const std::string huge_header = "X-Fill: " + std::string(bounds_.request_bytes, 'x') + "\r\n";
  EXPECT_EQ(
      service.exchange("GET / HTTP/1.1\r\nHost: localhost\r\n" + huge_header + "\r\n").result(),
      http::status::request_header_fields_too_large);
  EXPECT_EQ(service.exchange("GET / HTTP/1.1\r\nHost: localhost\r\nContent-Length: 5\r\n\r\nhello")
                .result(),
            http::status::payload_too_large);
  EXPECT_EQ(service.exchange("GET * HTTP/1.1\r\nHost: localhost\r\n\r\n").result(),
            http::status::bad_request);
  EXPECT_EQ(service.exchange("\x01\x02 nonsense\r\n\r\n").result(), http::status::bad_request);
  EXPECT_EQ(service.get("/").result(), http::status::ok);
}

TEST_F(RefreshingServerTest, ASlowClientIsClosedWithoutStallingOthers) {
  RunningService service(board_, settings_, bounds_);
  tcp::socket slow = service.connect();
  asio::write(slow, asio::buffer(std::string("GET / HTTP/1.1\r\nHost: localhost")));  // and no more
  tcp::socket idle = service.connect();  // nothing at all
  EXPECT_EQ(service.get("/nodes.json").result(), http::status::ok);
  EXPECT_TRUE(closes_within(slow, std::chrono::seconds(5)));
  EXPECT_TRUE(closes_within(idle, std::chrono::seconds(5)));
}

/// Reads a reply that `socket` gets without asking.
http::response<http::string_body> read_reply(tcp::socket& socket) {
  boost::beast::flat_buffer buffer;
  http::response<http::string_body> reply;
  http::read(socket, buffer, reply);
  return reply;
}

// With no descriptor left to take a connection, as when the limit of open files is
// lower than the connections, the server gives up its spare for a moment: the
// newcomer is told to come back later instead of meeting silence.
TEST_F(RefreshingServerTest, WithNoDescriptorLeftANewcomerIsToldToComeBackLater) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers' own checks of a virtual call (Boost's error codes) need a
  // descriptor of their own, and report a fault where there is none.
  GTEST_SKIP() << "the sanitizers cannot check a process without descriptors";
#endif
  settings_.DELAY = 1000000;  // no refresh, whose reads would free a descriptor meanwhile
  RunningService service(board_, settings_, bounds_);
  http::response<http::string_body> busy;
  {
    std::optional<NoDescriptorsLeft> none;
    // Once its socket is open (the client's loop set up with it): the server has no
    // connection then that could end and give one back.
    tcp::socket newcomer = service.connect("127.0.0.1", 0, [&] { none.emplace(); });
    busy = read_reply(newcomer);  // none is left to accept it with
  }
  EXPECT_EQ(busy.result(), http::status::service_unavailable);
  EXPECT_EQ(field(busy, http::field::retry_after), "10");
  EXPECT_EQ(field(busy, "X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(service.get("/nodes.json").result(), http::status::ok) << "and it goes on";
}

// The names a page on another site could reach the server under get nothing of the
// board; the names the server is reached by get it, however written.
TEST_F(RefreshingServerTest, OnlyTheNamesItServesGetTheBoard) {
  RunningService service(board_, settings_, bounds_);
  struct Case {
    const char* target;
    const char* fields;
    http::status status;
  };
  const Case cases[] = {
      {"/nodes.json", "Host: evil.example\r\n", http::status::misdirected_request},
      {"/", "Host: evil.example:8437\r\n", http::status::misdirected_request},
      {"/events", "Host: evil.example\r\n", http::status::misdirected_request},
      {"/nodes.json", "Host: localhost.evil.example\r\n", http::status::misdirected_request},
      {"/nodes.json", "Host: 127.0.0.1.evil.example\r\n", http::status::misdirected_request},
      {"/nodes.json", "Host: \r\n", http::status::misdirected_request},
      {"/nodes.json", "Host: localhost:80x\r\n", http::status::misdirected_request},
      {"/nodes.json", "", http::status::bad_request},
      {"/nodes.json", "Host: localhost\r\nHost: localhost\r\n", http::status::bad_request},
      {"http://evil.example/nodes.json", "Host: localhost\r\n", http::status::misdirected_request},
      {"http://user@localhost/nodes.json", "Host: localhost\r\n", http::status::bad_request},
      {"ftp://localhost/nodes.json", "Host: localhost\r\n", http::status::bad_request},
      {"/nodes.json", "Host: localhost:8437\r\n", http::status::ok},
      {"/nodes.json", "Host: LocalHost.\r\n", http::status::ok},
      {"/nodes.json", "Host: viewer.localhost\r\n", http::status::ok},
      {"/nodes.json", "Host: 127.0.0.1:1\r\n", http::status::ok},
      {"/nodes.json", "Host: [::1]:8437\r\n", http::status::ok},
      {"/nodes.json", "Host: 10.1.2.3\r\n", http::status::ok},
      {"/nodes.json", "Host: BBS.example.org\r\n", http::status::ok},
      {"HTTP://127.0.0.1:8437/nodes.json?x", "Host: evil.example\r\n", http::status::ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " " + c.fields);
    const auto reply =
        service.exchange(std::string("GET ") + c.target + " HTTP/1.1\r\n" + c.fields + "\r\n");
    EXPECT_EQ(reply.result(), c.status);
    EXPECT_EQ(reply.body().find("Anna") != std::string::npos, c.status == http::status::ok);
    if (c.status == http::status::misdirected_request) {
      EXPECT_NE(reply.body().find("--allow-host="), std::string::npos) << reply.body();
    }
  }
  // HTTP/1.0 knew no Host: a script's request without one is answered, and one with a
  // name the server does not serve is not.
  EXPECT_EQ(service.exchange("GET /nodes.json HTTP/1.0\r\n\r\n").result(), http::status::ok);
  EXPECT_EQ(service.exchange("GET /nodes.json HTTP/1.0\r\nHost: evil.example\r\n\r\n").result(),
            http::status::misdirected_request);
  const auto refused = service.exchange("GET / HTTP/1.1\r\nHost: Board.Example:8437\r\n\r\n");
  EXPECT_NE(refused.body().find("\"board.example\". If it should, its sysop starts tavweb with "
                                "--allow-host=board.example."),
            std::string::npos)
      << refused.body();
}

/// The header of a stream's reply, read from `buffer` filled from `stream`.
std::string stream_header(tcp::socket& stream, asio::streambuf& buffer) {
  const std::size_t header_end = asio::read_until(stream, buffer, "\r\n\r\n");
  const std::string header(asio::buffers_begin(buffer.data()),
                           asio::buffers_begin(buffer.data()) + std::ptrdiff_t(header_end));
  buffer.consume(header_end);
  return header;
}

/// Reads a stream's header and its retry line: its first event, the board.
std::string read_to_the_board(tcp::socket& stream, asio::streambuf& buffer) {
  EXPECT_EQ(stream_header(stream, buffer).rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  next_event(stream, buffer);  // the retry line
  return next_event(stream, buffer);
}

/// Waits for the board to change node 2 on `stream`.
void expect_a_node_event(FixtureBoard& board, tcp::socket& stream, asio::streambuf& buffer,
                         const std::string& activity) {
  board.write_activity(2, {activity, "Fake Fred"});
  const std::string node = next_event(stream, buffer);
  ASSERT_EQ(node.rfind("event: node\ndata: {", 0), 0u) << node;
  EXPECT_EQ(nlohmann::json::parse(node.substr(18))["activity"], activity);
}

TEST_F(RefreshingServerTest, TheStreamSendsTheBoardThenEachChangedLine) {
  RunningService service(board_, settings_, bounds_);
  tcp::socket stream = service.open_stream();
  asio::streambuf buffer;
  const std::size_t header_end = asio::read_until(stream, buffer, "\r\n\r\n");
  const std::string header(asio::buffers_begin(buffer.data()),
                           asio::buffers_begin(buffer.data()) + std::ptrdiff_t(header_end));
  buffer.consume(header_end);
  EXPECT_EQ(header.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  EXPECT_NE(header.find("Content-Type: text/event-stream; charset=utf-8\r\n"), std::string::npos);
  EXPECT_NE(header.find("Cache-Control: no-store, no-transform\r\n"), std::string::npos);
  EXPECT_NE(header.find("X-Accel-Buffering: no\r\n"), std::string::npos);
  EXPECT_NE(header.find("X-Content-Type-Options: nosniff\r\n"), std::string::npos);

  EXPECT_EQ(next_event(stream, buffer), "retry: 10000\n\n");  // as the 503's Retry-After
  const std::string board = next_event(stream, buffer);
  ASSERT_EQ(board.rfind("event: board\ndata: {", 0), 0u) << board;
  EXPECT_EQ(nlohmann::json::parse(board.substr(19))["nodes"].size(), 3u);

  board_.write_activity(2, {"Chatting", "Fake Fred"});
  const std::string node = next_event(stream, buffer);
  ASSERT_EQ(node.rfind("event: node\ndata: {", 0), 0u) << node;
  const auto line = nlohmann::json::parse(node.substr(18));
  EXPECT_EQ(line["node"], 2);
  EXPECT_EQ(line["name"], "Fake Fred");
  EXPECT_EQ(line["activity"], "Chatting");
  EXPECT_EQ(line["stale"], false);
}

// A viewer that takes nothing meets the write bound even on a quiet board whose first
// event the kernel's own buffers could have taken whole, and one that keeps sending
// meets its bound on input; the viewer that reads keeps its events meanwhile.
TEST_F(RefreshingServerTest, AStreamThatTakesNothingOrKeepsSendingIsClosed) {
  settings_.LINES = 4000;  // a first event of half a megabyte
  settings_.DELAY = 100;
  bounds_.write_time = std::chrono::milliseconds(500);
  RunningService service(board_, settings_, bounds_);
  tcp::socket reader = service.open_stream();
  asio::streambuf buffer;
  read_to_the_board(reader, buffer);

  tcp::socket taking_nothing = service.open_stream("127.0.0.1", 4096);
  tcp::socket sending = service.open_stream();
  const std::string chatter(600, 'x');
  boost::system::error_code error;
  for (int i = 0; i < 4 && !error; ++i) {
    asio::write(sending, asio::buffer(chatter), error);
  }
  EXPECT_TRUE(closes_within(sending, std::chrono::seconds(10)));
  std::this_thread::sleep_for(bounds_.write_time * 3);
  EXPECT_TRUE(closes_within(taking_nothing, std::chrono::seconds(10)));
  expect_a_node_event(board_, reader, buffer, "Still here");
}

/// True when the peer has closed `socket`: whatever it sent before is read first.
bool is_closed(tcp::socket& socket) {
  socket.non_blocking(true);
  std::array<char, 65536> bytes;
  for (;;) {
    boost::system::error_code error;
    socket.read_some(asio::buffer(bytes), error);
    if (error == asio::error::would_block) {
      return false;
    }
    if (error) {
      return true;
    }
  }
}

/// Waits until `socket` is closed by the peer: false when it is not within 10 s.
bool comes_closed(tcp::socket& socket) {
  for (int tries = 0; tries < 1000; ++tries) {
    if (is_closed(socket)) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// All the connections taken: a newcomer is served in the place of the oldest stream,
// or of the oldest connection when there are no streams, never refused.
TEST_F(RefreshingServerTest, ANewcomerOverTheBoundTakesTheOldestStreamsPlace) {
  bounds_.connections = 3;
  bounds_.per_address = 3;
  bounds_.request_time = std::chrono::seconds(30);
  RunningService service(board_, settings_, bounds_);
  tcp::socket idle = service.connect();  // a request that has not come yet
  tcp::socket oldest = service.open_stream();
  asio::streambuf oldest_buffer;
  read_to_the_board(oldest, oldest_buffer);
  tcp::socket younger = service.open_stream();
  asio::streambuf younger_buffer;
  read_to_the_board(younger, younger_buffer);

  tcp::socket newcomer = service.connect();
  asio::write(newcomer, asio::buffer(std::string("GET / HTTP/1.1\r\nHost: localhost\r\n\r\n")));
  EXPECT_EQ(read_reply(newcomer).result(), http::status::ok);
  EXPECT_TRUE(comes_closed(oldest));
  EXPECT_FALSE(is_closed(idle));
  expect_a_node_event(board_, younger, younger_buffer, "Still here");

  tcp::socket second = service.connect();
  asio::write(second, asio::buffer(std::string("GET / HTTP/1.1\r\nHost: localhost\r\n\r\n")));
  EXPECT_EQ(read_reply(second).result(), http::status::ok);
  EXPECT_TRUE(comes_closed(younger)) << "the streams go first";
  EXPECT_FALSE(is_closed(idle));
  tcp::socket third = service.connect();
  asio::write(third, asio::buffer(std::string("GET / HTTP/1.1\r\nHost: localhost\r\n\r\n")));
  EXPECT_EQ(read_reply(third).result(), http::status::ok);
  EXPECT_TRUE(comes_closed(idle)) << "then the oldest of the rest";
}

// One user of this machine with ten loopback addresses and a hundred silent streams
// on each is one client: it keeps no more than its share, and a newcomer of this
// machine too is served, every time, in the place of the client's oldest stream.
TEST_F(RefreshingServerTest, TenLoopbackAddressesAreOneClientAndANewcomerIsAlwaysServed) {
  RunningService service(board_, settings_, bounds_);
  std::vector<tcp::socket> silent;
  for (int address = 1; address <= 10; ++address) {
    const std::string from = "127.0.0." + std::to_string(address);
    for (int i = 0; i < 100; ++i) {
      silent.push_back(service.open_stream(from.c_str(), 4096));
    }
  }
  for (int newcomers = 0; newcomers < 15; ++newcomers) {
    tcp::socket newcomer = service.open_stream("127.0.0.11");
    asio::streambuf buffer;
    EXPECT_EQ(read_to_the_board(newcomer, buffer).rfind("event: board\n", 0), 0u);
  }
  std::size_t open = 0;
  for (tcp::socket& stream : silent) {
    open += is_closed(stream) ? 0 : 1;
  }
  EXPECT_LE(open, bounds_.per_address);
}

// ::1 and ::ffff:127.0.0.1 (IPv4 on a server that listens on [::]) are the same
// machine: a hundred silent streams from each still leave a newcomer served.
TEST_F(RefreshingServerTest, Ipv6LoopbackAndMappedIpv4AreOneClient) {
  bounds_.connections = 300;
  bounds_.per_address = 100;
  boost::system::error_code no_ipv6;
  asio::io_context probe_io;
  tcp::acceptor probe(probe_io);
  probe.open(tcp::v6(), no_ipv6);
  if (!no_ipv6) {
    probe.bind(tcp::endpoint(asio::ip::make_address("::1"), 0), no_ipv6);
  }
  if (no_ipv6) {
    GTEST_SKIP() << "no IPv6 loopback here: " << no_ipv6.message();
  }
  RunningService service(board_, settings_, bounds_, "", "::");
  std::vector<tcp::socket> silent;
  for (int i = 0; i < 100; ++i) {
    silent.push_back(service.open_stream("::1", 4096));
    silent.push_back(service.open_stream("127.0.0.1", 4096));
  }
  for (const char* from : {"::1", "127.0.0.1"}) {
    tcp::socket newcomer = service.open_stream(from);
    asio::streambuf buffer;
    EXPECT_EQ(read_to_the_board(newcomer, buffer).rfind("event: board\n", 0), 0u) << from;
  }
  std::size_t open = 0;
  for (tcp::socket& stream : silent) {
    open += is_closed(stream) ? 0 : 1;
  }
  EXPECT_LE(open, bounds_.per_address);
}

/// Five streams of one service, each read to its first board event.
class ReadingStreams {
 public:
  explicit ReadingStreams(RunningService& service) : buffers_(5) {
    for (asio::streambuf& buffer : buffers_) {
      streams_.push_back(service.open_stream());
      read_to_the_board(streams_.back(), buffer);
    }
  }
  std::size_t size() const { return streams_.size(); }
  /// The next event of stream `i`.
  std::string next(std::size_t i) { return next_event(streams_[i], buffers_[i]); }
  /// Changes node 2's activity on `board` and expects each stream to tell it next.
  void expect_every_one_still_there(FixtureBoard& board) {
    board.replace_activity(2, {"Still here", "Fake Fred"});
    for (std::size_t i = 0; i < size(); ++i) {
      const std::string node = next(i);
      EXPECT_NE(node.find("\"activity\":\"Still here\""), std::string::npos) << node;
    }
  }

 private:
  std::vector<asio::streambuf> buffers_;
  std::vector<tcp::socket> streams_;
};

// A refresh that changes a thousand lines at once sends them as one board event, so
// that a stream that reads keeps its stream: a thousand node events would pass the
// queue's bound before the first is written.
TEST_F(RefreshingServerTest, AThousandChangesAtOnceKeepEveryReadingStream) {
  show_a_thousand_lines("Before");
  RunningService service(board_, settings_, bounds_);
  ReadingStreams readers(service);
  board_.replace_online(std::vector<std::string>(1000, "After"));  // one refresh sees it all
  for (std::size_t i = 0; i < readers.size(); ++i) {
    std::string event;
    std::size_t afters = 0;
    // Node 2 keeps the fake name of its activity file; every other line changes, in
    // one board event, or in the changes of several refreshes.
    while (afters < 999) {
      event = readers.next(i);
      if (event.rfind("event: board\n", 0) == 0) {
        afters = 0;
        const auto board = nlohmann::json::parse(event.substr(19));
        for (const auto& line : board["nodes"]) {
          afters += line["name"] == "After" ? 1 : 0;
        }
      } else if (event.rfind("event: node\n", 0) == 0) {
        ++afters;
      }
    }
    EXPECT_EQ(event.rfind("event: board\n", 0), 0u);
  }
  readers.expect_every_one_still_there(board_);
}

// A thousand callers who leave at once are a thousand call events in one refresh, each
// told to every stream that reads, and none of those streams is dropped for them.
TEST_F(RefreshingServerTest, AThousandCallsEndingAtOnceKeepEveryReadingStream) {
  show_a_thousand_lines("Caller");
  RunningService service(board_, settings_, bounds_);
  ReadingStreams readers(service);
  board_.replace_online(std::vector<std::string>(1000, ""));
  for (std::size_t i = 0; i < readers.size(); ++i) {
    std::set<int> ended;
    // The calls' events come before the board event of the refresh that ended them.
    for (std::string event = readers.next(i); event.rfind("event: board\n", 0) != 0;
         event = readers.next(i)) {
      ASSERT_EQ(event.rfind("event: call\n", 0), 0u) << event;
      const auto call = nlohmann::json::parse(event.substr(18));
      EXPECT_EQ(call["call"], "ended");
      ended.insert(call["node"].get<int>());
    }
    EXPECT_EQ(ended.size(), 999u);  // node 2 keeps the fake name of its activity file
  }
  readers.expect_every_one_still_there(board_);
}

// On a big board, silent requests that each hold a body of their own refresh cannot
// keep anybody else from a body of the next: the bytes are bounded by client, and
// room is made from the client that holds them.
TEST_F(RefreshingServerTest, SilentRequestsOfABigBoardKeepNobodyOut) {
  settings_.LINES = 4000;  // bodies of half a megabyte
  settings_.DELAY = 50;
  bounds_.held_bytes = std::size_t(1) << 20;
  bounds_.client_held_bytes = std::size_t(1) << 20;
  RunningService service(board_, settings_, bounds_);
  std::vector<tcp::socket> silent;
  for (int i = 0; i < 8; ++i) {
    tcp::socket request = service.connect("127.0.0.1", 4096);
    asio::write(request,
                asio::buffer(std::string("GET /nodes.json HTTP/1.1\r\nHost: localhost\r\n\r\n")));
    silent.push_back(std::move(request));
    std::this_thread::sleep_for(std::chrono::milliseconds(120));  // a body of its own
  }
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(service.get("/nodes.json").result(), http::status::ok);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
  }
  std::size_t open = 0;
  for (tcp::socket& request : silent) {
    open += is_closed(request) ? 0 : 1;
  }
  EXPECT_LT(open, silent.size()) << "room was made from the silent ones";
}

}  // namespace
}  // namespace tav::web
