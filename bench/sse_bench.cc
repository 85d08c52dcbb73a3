// What tavweb's event stream costs with many viewers, set against a floor: N clients
// on loopback hold /events open, the real tavset writes one activity file, and every
// client must have the change within one refresh plus 1 s. The server is the real
// tavweb (the one beside this bench), a process of its own watching the board as it
// does by default, so that its memory (VmRSS) and CPU time (utime + stime, every
// thread) are read from outside, from /proc, and set per client; the bench process is
// only the clients.
//
// The floor is the least a server can do for the same job, on the same Asio loop: it
// reads the request up to its blank line and answers with a fixed header and event,
// reads one activity file every DELAY ms and as soon as inotify tells of a file
// renamed into the directory, and writes the same event to every socket when it
// changed; no HTTP parser, no JSON, no page, no board rules, no settle. It runs in a
// process of its own too (forked), measured the same way.
//
//   sse_bench [--clients N] [--delay MS]     (defaults 1000 and 500)
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio.hpp>

#include "bench/bench_board.h"
#include "bench/pty_runner.h"
#include "bench/web_process.h"
#include "platform/posix/inotify_watch.h"

extern char** environ;

namespace tav::bench {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// ---- the servers, each in a child process -------------------------------------------

/// What the floor tells the bench through its pipe: its port at start.
void tell(int pipe, const std::string& line) {
  const std::string text = line + "\n";
  if (::write(pipe, text.data(), text.size()) < 0) {
    std::_Exit(1);
  }
}

/// The floor's connection: reads the request, then only takes events.
struct FloorClient {
  explicit FloorClient(tcp::socket s) : socket(std::move(s)) {}
  tcp::socket socket;
  asio::streambuf request;
  bool streaming = false;
};

std::string read_whole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

[[noreturn]] void run_floor(const BenchBoard& board, long delay, int pipe) {
  asio::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  std::vector<std::shared_ptr<FloorClient>> clients;
  static const std::string kStart =
      "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\nevent: board\ndata: {}\n\n";
  std::function<void()> accept = [&] {
    acceptor.async_accept([&](boost::system::error_code error, tcp::socket socket) {
      if (!error) {
        auto client = std::make_shared<FloorClient>(std::move(socket));
        clients.push_back(client);
        asio::async_read_until(client->socket, client->request, "\r\n\r\n",
                               [client](boost::system::error_code read_error, std::size_t) {
                                 if (!read_error) {
                                   client->streaming = true;
                                   asio::write(client->socket, asio::buffer(kStart));
                                 }
                               });
      }
      accept();
    });
  };
  accept();
  const std::string watched = board.dir() + "USERDOES.1";
  std::string last = read_whole(watched);
  const auto refresh = [&] {
    const std::string now = read_whole(watched);
    if (now != last) {
      last = now;
      auto event = std::make_shared<std::string>("event: node\ndata: {}\n\n");
      for (auto& client : clients) {
        if (client->streaming) {
          asio::async_write(client->socket, asio::buffer(*event),
                            [event](boost::system::error_code, std::size_t) {});
        }
      }
    }
  };
  asio::steady_timer timer(io);
  std::function<void()> tick = [&] {
    timer.expires_after(std::chrono::milliseconds(delay));
    timer.async_wait([&](boost::system::error_code error) {
      if (!error) {
        refresh();
        tick();
      }
    });
  };
  tick();
  // A bare inotify wake: the file is read again as soon as a file is renamed into the
  // directory.
  asio::posix::stream_descriptor changes(io, ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  ::inotify_add_watch(changes.native_handle(), board.dir().c_str(), IN_MOVED_TO);
  std::function<void()> wait_for_change = [&] {
    changes.async_wait(asio::posix::stream_descriptor::wait_read,
                       [&](boost::system::error_code error) {
                         if (error) {
                           return;
                         }
                         alignas(inotify_event) char events[4096];
                         while (::read(changes.native_handle(), events, sizeof events) > 0) {
                         }
                         refresh();
                         wait_for_change();
                       });
  };
  wait_for_change();
  asio::signal_set stop(io, SIGTERM);
  stop.async_wait([&io](boost::system::error_code, int) { io.stop(); });
  tell(pipe, std::to_string(acceptor.local_endpoint().port()));
  io.run();
  std::_Exit(0);
}

// ---- the bench: clients and measurements --------------------------------------------

/// A server's process, the floor's or tavweb's, measured from outside.
struct ServerProcess {
  pid_t pid = 0;
  unsigned short port = 0;

  /// Resident memory in KiB, from /proc.
  long rss_kib() const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = 0;
    while (status >> key) {
      if (key == "VmRSS:") {
        status >> value;
        return value;
      }
    }
    return 0;
  }
  /// User and system CPU time of every thread in seconds, from /proc.
  double cpu_seconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) {
      fields >> skip;
    }
    long user = 0, system = 0;
    fields >> user >> system;
    return double(user + system) / double(::sysconf(_SC_CLK_TCK));
  }
  void stop() {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
};

/// The floor in a child process, once it tells its port.
ServerProcess start_floor(const BenchBoard& board, long delay) {
  int fds[2];
  if (::pipe(fds) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  ServerProcess server;
  server.pid = ::fork();
  if (server.pid == 0) {
    ::close(fds[0]);
    run_floor(board, delay, fds[1]);
  }
  ::close(fds[1]);
  FILE* replies = ::fdopen(fds[0], "r");
  char line[32] = {};
  if (std::fgets(line, sizeof line, replies) == nullptr) {
    std::fprintf(stderr, "sse_bench: the floor did not start\n");
    std::exit(1);
  }
  std::fclose(replies);
  server.port = static_cast<unsigned short>(std::atoi(line));
  return server;
}

/// The real tavweb beside this program on `board`, taking every client.
ServerProcess start_real_tavweb(const BenchBoard& board, int clients) {
  const std::string room = std::to_string(clients + 100);
  const WebServer web = start_tavweb(program_directory() + "/tavweb", board.dir(),
                                     {"--max-connections", room, "--max-per-address", room});
  return {web.pid, static_cast<unsigned short>(web.port)};
}

struct StreamClient {
  explicit StreamClient(asio::io_context& io) : socket(io) {}
  tcp::socket socket;
  std::string received;
  std::array<char, 4096> chunk{};
  bool has_board = false;
  Clock::time_point change_seen{};
};

void read_events(const std::shared_ptr<StreamClient>& client) {
  client->socket.async_read_some(
      asio::buffer(client->chunk), [client](boost::system::error_code error, std::size_t got) {
        if (error) {
          return;
        }
        client->received.append(client->chunk.data(), got);
        client->has_board = client->received.find("event: board\n") != std::string::npos;
        if (client->change_seen == Clock::time_point{} &&
            client->received.find("event: node\n") != std::string::npos) {
          client->change_seen = Clock::now();
        }
        read_events(client);
      });
}

struct Figures {
  long rss_before_kib = 0;
  long rss_after_kib = 0;
  double cpu_seconds = 0;
  double worst_ms = 0;
  double median_ms = 0;
  int missed = 0;
};

/// Starts the real tavset (beside this program) on node 1 of `board`; its process.
pid_t start_tavset(const BenchBoard& board) {
  const std::string tavset = program_directory() + "/tavset";
  std::vector<std::string> words = {tavset,     "--system-dir", board.dir(), "--node", "1",
                                    "Chatting", "with",         "the",       "sysop"};
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "sse_bench: cannot start %s\n", tavset.c_str());
    std::exit(1);
  }
  return pid;
}

Figures measure(ServerProcess& server, const BenchBoard& board, int count, long delay) {
  Figures figures;
  std::this_thread::sleep_for(std::chrono::milliseconds(delay * 4));
  figures.rss_before_kib = server.rss_kib();
  const double cpu_before = server.cpu_seconds();

  asio::io_context io;
  std::vector<std::shared_ptr<StreamClient>> clients;
  const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), server.port);
  static const std::string kRequest = "GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  for (int i = 0; i < count; ++i) {
    auto client = std::make_shared<StreamClient>(io);
    clients.push_back(client);
    client->socket.async_connect(endpoint, [client](boost::system::error_code error) {
      if (!error) {
        asio::async_write(
            client->socket, asio::buffer(kRequest),
            [client](boost::system::error_code, std::size_t) { read_events(client); });
      }
    });
  }
  auto all = [&clients](auto test) { return std::all_of(clients.begin(), clients.end(), test); };
  const auto connect_end = Clock::now() + std::chrono::seconds(60);
  while (!all([](const auto& c) { return c->has_board; }) && Clock::now() < connect_end) {
    io.run_for(std::chrono::milliseconds(10));
  }

  const auto written = Clock::now();
  const pid_t writer = start_tavset(board);
  const auto deadline = written + std::chrono::milliseconds(delay + 1000);
  while (!all([](const auto& c) { return c->change_seen != Clock::time_point{}; }) &&
         Clock::now() < deadline + std::chrono::seconds(5)) {
    io.run_for(std::chrono::milliseconds(5));
  }
  ::waitpid(writer, nullptr, 0);
  figures.cpu_seconds = server.cpu_seconds() - cpu_before;
  figures.rss_after_kib = server.rss_kib();

  std::vector<double> latencies;
  for (const auto& client : clients) {
    if (client->change_seen == Clock::time_point{} || client->change_seen > deadline) {
      ++figures.missed;
    }
    if (client->change_seen != Clock::time_point{}) {
      latencies.push_back(
          std::chrono::duration<double, std::milli>(client->change_seen - written).count());
    }
  }
  std::sort(latencies.begin(), latencies.end());
  if (!latencies.empty()) {
    figures.worst_ms = latencies.back();
    figures.median_ms = latencies[latencies.size() / 2];
  }
  return figures;
}

void allow_descriptors(int clients) {
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, rlim_t(clients) * 2 + 256);
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

void report(const char* what, const Figures& f, int clients) {
  std::printf("| %-7s | %5d | %9.0f | %9.0f | %6d | %8.2f | %8.1f |\n", what, clients, f.median_ms,
              f.worst_ms, f.missed, double(f.rss_after_kib - f.rss_before_kib) / clients,
              f.cpu_seconds * 1e6 / clients);
}

}  // namespace
}  // namespace tav::bench

int main(int argc, char** argv) {
  using namespace tav::bench;
  int clients = 1000;
  long delay = 500;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--clients") == 0) {
      clients = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--delay") == 0) {
      delay = std::atol(argv[i + 1]);
    }
  }
  allow_descriptors(clients);
  std::signal(SIGPIPE, SIG_IGN);
  std::printf(
      "%d clients, DELAY %ld ms; a client must have the change within %ld ms\n\n"
      "| server  | clients | median ms | worst ms | missed | KiB/client (VmRSS) | CPU us/client |\n"
      "|---|---|---|---|---|---|---|\n",
      clients, delay, delay + 1000);
  int missed = 0;
  for (const bool floor : {true, false}) {
    BoardShape shape;
    shape.nodes = 9;
    shape.delay = delay;
    BenchBoard board(shape);
    ServerProcess server = floor ? start_floor(board, delay) : start_real_tavweb(board, clients);
    const Figures figures = measure(server, board, clients, delay);
    server.stop();
    report(floor ? "floor" : "tavweb", figures, clients);
    missed += floor ? 0 : figures.missed;
  }
  std::printf("\ntavweb: %s\n", missed == 0 ? "every client had the change in time"
                                            : "some clients did not have the change in time");
  return 0;
}
