// A webhook receiver for the notification tests: HTTPS on 127.0.0.1 with the test's
// own certificate, one thread per connection, every request it reads written to its
// directory before it answers: DIR/N.req (the N-th request: its path, the status it
// gets, its Content-Type and Title, a blank line, the body as it came) and a line
// "N PATH STATUS MICROSECONDS" in DIR/requests (the real-time clock when it was read,
// for the benchmarks). What it answers depends on the path's first
// part, so that one server plays every kind of chat server a test needs:
//
//   /ok/...      204
//   /limit/...   429 with Retry-After: 2 to its first request, then 204
//   /fail/...    500 to its first two requests, then 204
//   /hang/...    nothing, ever (the connection is held open)
//   /deny/...    403, "Cannot POST PATH" (a refusal that quotes its path)
//
//   webhook_server CERT KEY PORT_FILE DIR
//     PORT_FILE gets the port it listens on once it does; it runs until killed.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

std::mutex g_mutex;
std::map<std::string, int> g_seen;  ///< requests so far of each path
std::string g_dir;
int g_requests = 0;

/// The status to answer the request to `path` with, the count so far included; 0: none.
int status_for(const std::string& path, int seen) {
  const std::string kind = path.substr(1, path.find('/', 1) - 1);
  if (kind == "limit") {
    return seen == 1 ? 429 : 204;
  }
  if (kind == "fail") {
    return seen <= 2 ? 500 : 204;
  }
  if (kind == "hang") {
    return 0;
  }
  if (kind == "deny") {
    return 403;
  }
  return 204;
}

void serve(tcp::socket socket, asio::ssl::context& tls) {
  try {
    beast::ssl_stream<tcp::socket> stream(std::move(socket), tls);
    stream.handshake(asio::ssl::stream_base::server);
    beast::flat_buffer buffer;
    for (;;) {
      http::request<http::string_body> request;
      http::read(stream, buffer, request);
      const std::string path(request.target());
      int status = 0;
      {
        std::lock_guard<std::mutex> lock(g_mutex);
        const int seen = ++g_seen[path];
        status = status_for(path, seen);
        const std::string number = std::to_string(++g_requests);
        std::ofstream(g_dir + "/" + number + ".req")
            << "path: " << path << "\nstatus: " << status
            << "\ncontent-type: " << request[http::field::content_type]
            << "\ntitle: " << request["Title"] << "\n\n"
            << request.body();
        std::ofstream(g_dir + "/requests", std::ios::app)
            << number << " " << path << " " << status << " "
            << std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count()
            << "\n";
      }
      if (status == 0) {
        std::this_thread::sleep_for(std::chrono::hours(24));
      }
      http::response<http::string_body> response{http::status(status), request.version()};
      if (status == 429) {
        response.set(http::field::retry_after, "2");
      }
      // A refusal quotes the path it was asked for, as many servers do: it holds the token.
      response.body() = status == 204   ? ""
                        : status == 403 ? "Cannot POST " + path
                                        : "{\"message\": \"try later\"}";
      response.prepare_payload();
      response.keep_alive(request.keep_alive());
      http::write(stream, response);
      if (!request.keep_alive()) {
        break;
      }
    }
  } catch (const std::exception&) {
    // the client went away
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: webhook_server CERT KEY PORT_FILE LOG\n");
    return 2;
  }
  g_dir = argv[4];
  asio::io_context io;
  asio::ssl::context tls(asio::ssl::context::tls_server);
  tls.use_certificate_chain_file(argv[1]);
  tls.use_private_key_file(argv[2], asio::ssl::context::pem);
  tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
  {
    std::ofstream port(std::string(argv[3]) + ".new");
    port << acceptor.local_endpoint().port() << "\n";
  }
  std::rename((std::string(argv[3]) + ".new").c_str(), argv[3]);
  for (;;) {
    tcp::socket socket(io);
    acceptor.accept(socket);
    std::thread(serve, std::move(socket), std::ref(tls)).detach();
  }
}
