// tavweb's service on its own thread over a fixture board read through a file
// service that can hang and keeps what was opened (tests/support/hanging_file_service.h), with
// a client that asks for /nodes.json: for the tests of what the refreshes read.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <thread>

#include <gtest/gtest.h>
#include <boost/asio/connect.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "tests/support/fixture_board.h"
#include "tests/support/hanging_file_service.h"
#include "web/refreshing_server.h"

namespace tav::web {

/// The service on its own thread, reading through `files`.
class ServiceThread {
  using tcp = boost::asio::ip::tcp;

 public:
  ServiceThread(FileService& files, const std::string& dir, const MonitorSettings& settings,
                ChangeWatch* watch, const ReadPace& pace) {
    const tcp::endpoint listen(boost::asio::ip::make_address("127.0.0.1"), 0);
    service_.emplace(io_, listen, ServerBounds{}, ServedHosts(listen, ""), settings, files, dir, "",
                     watch, BoardListeners(), pace);
    endpoint_ = service_->server().endpoint();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~ServiceThread() {
    io_.stop();
    thread_.join();
  }

  /// /nodes.json as it is served now.
  nlohmann::json board() {
    boost::asio::io_context client;
    tcp::socket socket(client);
    socket.connect(endpoint_);
    boost::beast::http::request<boost::beast::http::empty_body> request(
        boost::beast::http::verb::get, "/nodes.json", 11);
    request.set(boost::beast::http::field::host, "127.0.0.1");
    boost::beast::http::write(socket, request);
    boost::beast::flat_buffer buffer;
    boost::beast::http::response<boost::beast::http::string_body> reply;
    boost::beast::http::read(socket, buffer, reply);
    return nlohmann::json::parse(reply.body());
  }

  /// Asks for the board until `wanted` holds for it, for up to ten seconds: true when
  /// it did.
  bool board_turns(const std::function<bool(const nlohmann::json&)>& wanted) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      if (wanted(board())) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  boost::asio::io_context io_;
  std::optional<RefreshingServer> service_;
  tcp::endpoint endpoint_;
  std::thread thread_;
};

/// Three nodes, node 2 free and taking its activity from its log.
class ServedBoardTest : public ::testing::Test {
 protected:
  ServedBoardTest() {
    board_.write_online({"Anna", "", "Bert"});
    for (int node = 1; node <= 3; ++node) {
      board_.write_activity(node, {"Reading mail"});
    }
    board_.write_file("node2.log", "12:00 Mailer: connect\r\n");
    settings_.LINES = 3;
    settings_.VISIBLE = 3;
    settings_.DELAY = 20;
    settings_.LOGNAME.assign("No User OnLine");
    settings_.LOGDEFAULT.assign("zur Zeit keine Info");
    settings_.LOGKEY[0].assign("connect");
    settings_.LOGMSG[0].assign("Online with a caller");
    settings_.log_key_count = 1;
    settings_.LOGFILE[1].assign(board_.path("node2.log"));
  }

  /// The number of opens of paths that end in `name`.
  static long opens_of(const std::vector<std::string>& opened, const std::string& name) {
    return std::count_if(opened.begin(), opened.end(),
                         [&](const std::string& path) { return path.ends_with(name); });
  }

  FixtureBoard board_;
  HangingFileService files_{board_.files()};
  MonitorSettings settings_;
};

}  // namespace tav::web
