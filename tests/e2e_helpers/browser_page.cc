// Drives the page a headless Chromium shows, for the browser tests: it finds the
// browser's first page through the DevTools port and runs JavaScript expressions in it
// over the DevTools protocol.
//
//   browser_page PORT COMMAND...
//     eval=EXPR   prints the value of EXPR as JSON, on a line of its own
//     wait=EXPR   waits until EXPR is true (60 s at most, a bound that only ends a
//                 hung run on a busy machine; else prints its last value and ends
//                 with 1)
//     screenshot  prints a PNG of the page's window, in base64, on a line of its own
//
// Exit status 0 when every command did its part, 1 when a wait ran out, 2 when the
// browser could not be reached.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using nlohmann::json;

/// The DevTools WebSocket path of the browser's first page.
std::string page_path(asio::io_context& io, const std::string& port) {
  tcp::resolver resolver(io);
  beast::tcp_stream stream(io);
  stream.connect(resolver.resolve("127.0.0.1", port));
  http::request<http::empty_body> request{http::verb::get, "/json/list", 11};
  request.set(http::field::host, "127.0.0.1");
  http::write(stream, request);
  beast::flat_buffer buffer;
  http::response<http::string_body> reply;
  http::read(stream, buffer, reply);
  for (const json& target : json::parse(reply.body())) {
    if (target.value("type", "") == "page") {
      const std::string url = target.at("webSocketDebuggerUrl");
      return url.substr(url.find('/', std::string("ws://").size()));
    }
  }
  throw std::runtime_error("the browser shows no page");
}

class Page {
 public:
  Page(asio::io_context& io, const std::string& port, const std::string& path) : socket_(io) {
    tcp::resolver resolver(io);
    asio::connect(socket_.next_layer(), resolver.resolve("127.0.0.1", port));
    socket_.handshake("127.0.0.1:" + port, path);
  }

  /// The value of `expression` in the page.
  json evaluate(const std::string& expression) {
    const json result =
        call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}});
    return result.at("result").contains("value") ? result.at("result").at("value") : json();
  }

  /// The result of the DevTools method `method`.
  json call(const std::string& method, const json& parameters) {
    const int id = ++last_id_;
    socket_.write(
        asio::buffer(json{{"id", id}, {"method", method}, {"params", parameters}}.dump()));
    for (;;) {
      beast::flat_buffer buffer;
      socket_.read(buffer);
      const json message = json::parse(beast::buffers_to_string(buffer.data()));
      if (message.value("id", 0) == id) {
        return message.at("result");
      }
    }
  }

 private:
  beast::websocket::stream<tcp::socket> socket_;
  int last_id_ = 0;
};

bool wait_until_true(Page& page, const std::string& expression) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  json value;
  while (std::chrono::steady_clock::now() < end) {
    value = page.evaluate(expression);
    if (value == true) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::fprintf(stderr, "browser_page: still not true: %s (last: %s)\n", expression.c_str(),
               value.dump().c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: browser_page PORT COMMAND...\n");
    return 2;
  }
  try {
    asio::io_context io;
    Page page(io, argv[1], page_path(io, argv[1]));
    for (int i = 2; i < argc; ++i) {
      const std::string command = argv[i];
      if (command.rfind("eval=", 0) == 0) {
        std::printf("%s\n", page.evaluate(command.substr(5)).dump().c_str());
      } else if (command == "screenshot") {
        const json shot = page.call("Page.captureScreenshot", {{"format", "png"}});
        std::printf("%s\n", shot.at("data").get<std::string>().c_str());
      } else if (command.rfind("wait=", 0) == 0) {
        if (!wait_until_true(page, command.substr(5))) {
          return 1;
        }
      } else {
        std::fprintf(stderr, "browser_page: unknown command %s\n", command.c_str());
        return 2;
      }
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "browser_page: %s\n", failure.what());
    return 2;
  }
  return 0;
}
