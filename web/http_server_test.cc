// tavweb's HTTP server on a loop that the test turns itself, so that it takes requests
// in a known order: a reply closed to make room for another has freed its body before
// the next body is made, whatever requests came in the meantime.
#include "web/http_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/write.hpp>

namespace tav::web {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

/// A new body for every request, as a big board's when its second turns between
/// requests; notes, as it makes each, which of the bodies made before are still alive.
class FreshBodies : public ReplySource {
 public:
  explicit FreshBodies(std::size_t size) : size_(size) {}

  std::optional<Reply> reply(std::string_view) override {
    std::vector<std::size_t> alive;
    for (std::size_t i = 0; i < made_.size(); ++i) {
      if (!made_[i].expired()) {
        alive.push_back(i);
      }
    }
    alive_when_made.push_back(alive);
    SharedBody body = share(std::string(size_, char('a' + made_.size())));
    made_.push_back(body);
    return Reply{"text/plain", body};
  }

  /// For each body made, in order, the numbers of those made before that lived on.
  std::vector<std::vector<std::size_t>> alive_when_made;

 private:
  std::size_t size_;
  std::vector<std::weak_ptr<const std::string>> made_;
};

TEST(HttpServerRoom, ARepliesBodyClosedForAnotherIsFreedBeforeTheNextBodyIsMade) {
  // More than loopback's buffers take from a reply to a viewer that reads nothing.
  constexpr std::size_t kBody = std::size_t(16) << 20;
  asio::io_context io;
  asio::io_context client_io;
  ServerBounds bounds;
  bounds.client_held_bytes = kBody + kBody / 2;  // one body a client
  FreshBodies source(kBody);
  const tcp::endpoint listen(asio::ip::make_address("127.0.0.1"), 0);
  HttpServer server(io, listen, bounds, ServedHosts(listen, ""), source);

  // A viewer that asks and reads nothing.
  const auto ask = [&] {
    tcp::socket socket(client_io);
    socket.open(tcp::v4());
    socket.set_option(asio::socket_base::receive_buffer_size(4096));
    socket.connect(server.endpoint());
    asio::write(socket, asio::buffer(std::string("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")));
    return socket;
  };
  // Turns the loop until `count` bodies are made (the bound only ends a hung run).
  const auto turn_until_made = [&](std::size_t count) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (source.alive_when_made.size() < count && std::chrono::steady_clock::now() < give_up) {
      io.run_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(source.alive_when_made.size(), count);
  };

  tcp::socket first = ask();
  turn_until_made(1);
  // Both requests are there when the loop next turns: the second's reply closes the
  // first, whose write comes back aborted only after the third request was taken.
  tcp::socket second = ask();
  tcp::socket third = ask();
  turn_until_made(3);
  const std::vector<std::vector<std::size_t>> expected{{}, {0}, {1}};
  EXPECT_EQ(source.alive_when_made, expected);
}

}  // namespace
}  // namespace tav::web
