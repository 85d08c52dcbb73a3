// What tavweb's refreshes read, over a real loopback connection: a read that hangs
// leaves the server answering with the last texts, marked stale after the bound; with
// the change watch a change reads that node's files alone, an on-line list change
// every node's.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "tests/fixture_board.h"
#include "tests/hanging_file_service.h"
#ifndef _WIN32
#include "platform/posix/inotify_watch.h"
#endif
#include "web/refreshing_server.h"

namespace tav::web {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

/// The service on its own thread, reading through `files`.
class ServiceThread {
 public:
  ServiceThread(FileService& files, const std::string& dir, const MonitorSettings& settings,
                ChangeWatch* watch, const ReadPace& pace) {
    const tcp::endpoint listen(asio::ip::make_address("127.0.0.1"), 0);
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
    asio::io_context client;
    tcp::socket socket(client);
    socket.connect(endpoint_);
    http::request<http::empty_body> request(http::verb::get, "/nodes.json", 11);
    request.set(http::field::host, "127.0.0.1");
    http::write(socket, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> reply;
    http::read(socket, buffer, reply);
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
  asio::io_context io_;
  std::optional<RefreshingServer> service_;
  tcp::endpoint endpoint_;
  std::thread thread_;
};

class RefreshingServerReadsTest : public ::testing::Test {
 protected:
  RefreshingServerReadsTest() {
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

// A log file whose reads hang (a dead network share): the board is still served, its
// node shown stale once the bound has passed, and fresh again once the read returns.
TEST_F(RefreshingServerReadsTest, AReadThatHangsLeavesTheLastTextsServedAsStale) {
  ReadPace pace;
  pace.hang_bound = std::chrono::milliseconds(100);
  ServiceThread service(files_, board_.dir(), settings_, nullptr, pace);
  ASSERT_EQ(service.board()["nodes"][1]["activity"], "Online with a caller");

  files_.hang_reads_of("node2.log");
  ASSERT_TRUE(files_.wait_for_hang(std::chrono::seconds(10)));
  const nlohmann::json during = service.board();  // answered while the read hangs
  EXPECT_EQ(during["nodes"][0]["name"], "Anna");
  EXPECT_EQ(during["nodes"][1]["activity"], "Online with a caller");
  EXPECT_TRUE(service.board_turns([](const nlohmann::json& board) {
    return board["nodes"][1]["stale"] == true &&
           board["nodes"][1]["activity"] == "Online with a caller";
  }));
  board_.write_activity(1, {"Chatting"});
  EXPECT_EQ(service.board()["nodes"][0]["activity"], "Reading mail") << "nothing read meanwhile";

  files_.release();
  EXPECT_TRUE(service.board_turns([](const nlohmann::json& board) {
    return board["nodes"][1]["stale"] == false && board["nodes"][0]["activity"] == "Chatting";
  }));
}

#ifndef _WIN32
// With the watch, a change of one activity file reads that node alone, and a change of
// the on-line list (which may move a name to any node) reads every node; the DELAY
// refreshes between them read nothing.
TEST_F(RefreshingServerReadsTest, TheWatchedBoardReadsOnlyTheNodesThatChanged) {
  settings_.DELAY = 20;
  posix::DirectoryListings listings;  // the watch's own: the fixture's service lists anew
  posix::InotifyWatch watch(settings_, board_.dir(), listings);
  ServiceThread service(files_, board_.dir(), settings_, &watch, ReadPace{});
  files_.take_opened();                                         // the first read, of every node
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a few DELAY refreshes
  EXPECT_EQ(files_.take_opened(), std::vector<std::string>{}) << "nothing changed";

  board_.write_activity(3, {"Chatting"});
  ASSERT_TRUE(service.board_turns(
      [](const nlohmann::json& board) { return board["nodes"][2]["activity"] == "Chatting"; }));
  std::vector<std::string> opened = files_.take_opened();
  EXPECT_GE(opens_of(opened, "USERDOES.3"), 1);
  EXPECT_EQ(opens_of(opened, "USERDOES.1"), 0);
  EXPECT_EQ(opens_of(opened, "node2.log"), 0);

  board_.write_online({"Anna", "", "Carl"});
  ASSERT_TRUE(service.board_turns(
      [](const nlohmann::json& board) { return board["nodes"][2]["name"] == "Carl"; }));
  opened = files_.take_opened();
  EXPECT_GE(opens_of(opened, "USERDOES.1"), 1);
  EXPECT_GE(opens_of(opened, "node2.log"), 1);
}
#endif

}  // namespace
}  // namespace tav::web
