// What tavweb's event stream costs with many viewers, set against a floor: N clients
// on loopback hold /events open, the real tavset writes one activity file, and every
// client must have the change within one refresh plus 1 s. tavweb watches the board
// as it does by default (inotify, with the monitor's settle and gap). The server runs
// in a process of its own (forked), so that its memory (VmRSS) and CPU time (utime +
// stime) can be read from /proc and set per client; the bench process is only the
// clients.
//
// The floor is the least a server can do for the same job, on the same Asio loop: it
// reads the request up to its blank line and answers with a fixed header and event,
// reads one activity file every DELAY ms and as soon as inotify tells of a file
// renamed into the directory, and writes the same event to every socket when it
// changed; no HTTP parser, no JSON, no page, no board rules, no settle.
//
// tavweb's board reads are counted by a file service that counts opens: the opens per
// refresh with no client and with N clients show that the board is read once per
// refresh whatever the number of viewers.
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
#include "platform/posix/inotify_watch.h"
#include "platform/posix/posix_files.h"
#include "tests/forwarding_file_service.h"
#include "web/refreshing_server.h"

extern char** environ;

namespace tav::bench {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// ---- the servers, each in a child process -------------------------------------------

/// The real files, with a count of the opens asked for.
class OpenCountingFiles : public ForwardingFileService {
 public:
  using ForwardingFileService::ForwardingFileService;

  long opens = 0;

  FileHandle open_read(const char* path) override {
    ++opens;
    return ForwardingFileService::open_read(path);
  }
};

/// What a server child tells the bench through its pipe: its port at start, and on
/// every SIGUSR1 its count of refreshes and of file opens.
void tell(int pipe, const std::string& line) {
  const std::string text = line + "\n";
  if (::write(pipe, text.data(), text.size()) < 0) {
    std::_Exit(1);
  }
}

void answer_counts_on_signal(asio::io_context& io, int pipe, std::function<std::string()> counts) {
  auto signals = std::make_shared<asio::signal_set>(io, SIGUSR1, SIGTERM);
  auto shared_handler = std::make_shared<std::function<void(boost::system::error_code, int)>>();
  *shared_handler = [&io, pipe, counts, signals, shared_handler](boost::system::error_code error,
                                                                 int signal) {
    if (error || signal == SIGTERM) {
      io.stop();
      return;
    }
    tell(pipe, counts());
    signals->async_wait(*shared_handler);
  };
  signals->async_wait(*shared_handler);
}

[[noreturn]] void run_tavweb(const BenchBoard& board, long delay, int pipe) {
  posix::PosixFileService real_files;
  OpenCountingFiles files(real_files);
  MonitorSettings settings;
  settings.LINES = settings.VISIBLE = 9;
  settings.DELAY = std::int32_t(delay);
  settings.LOGDEFAULT.assign("zur Zeit keine Info");
  asio::io_context io;
  web::ServerBounds bounds;
  bounds.connections = 100000;
  bounds.per_address = bounds.connections;  // every viewer comes from loopback
  const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  posix::InotifyWatch watch(settings, board.dir(), real_files.listings());
  web::RefreshingServer service(io, endpoint, bounds, web::ServedHosts(endpoint, ""), settings,
                                files, board.dir(), "", &watch);
  answer_counts_on_signal(io, pipe, [&service, &files] {
    return std::to_string(service.refreshes()) + " " + std::to_string(files.opens);
  });
  tell(pipe, std::to_string(service.server().endpoint().port()));
  io.run();
  std::_Exit(0);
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
  long refreshes = 0;
  const std::string watched = board.dir() + "USERDOES.1";
  std::string last = read_whole(watched);
  const auto refresh = [&] {
    ++refreshes;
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
  answer_counts_on_signal(io, pipe, [&refreshes] { return std::to_string(refreshes) + " 0"; });
  tell(pipe, std::to_string(acceptor.local_endpoint().port()));
  io.run();
  std::_Exit(0);
}

// ---- the bench: clients and measurements --------------------------------------------

struct ServerProcess {
  pid_t pid = 0;
  FILE* replies = nullptr;
  unsigned short port = 0;

  std::string ask() {
    char line[128] = {};
    if (std::fgets(line, sizeof line, replies) == nullptr) {
      std::fprintf(stderr, "sse_bench: the server went away\n");
      std::exit(1);
    }
    return line;
  }
  /// Refreshes and file opens so far.
  std::pair<long, long> counts() {
    ::kill(pid, SIGUSR1);
    long refreshes = 0, opens = 0;
    std::istringstream(ask()) >> refreshes >> opens;
    return {refreshes, opens};
  }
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
  /// User and system CPU time in seconds, from /proc.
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
    std::fclose(replies);
  }
};

template <class Run>
ServerProcess start_server(Run run) {
  int fds[2];
  if (::pipe(fds) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  ServerProcess server;
  server.pid = ::fork();
  if (server.pid == 0) {
    ::close(fds[0]);
    run(fds[1]);
  }
  ::close(fds[1]);
  server.replies = ::fdopen(fds[0], "r");
  server.port = static_cast<unsigned short>(std::stoi(server.ask()));
  return server;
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
  double opens_per_refresh_idle = 0;
  double opens_per_refresh_busy = 0;
};

/// Starts the real tavset (beside this program) on node 1 of `board`; its process.
pid_t start_tavset(const BenchBoard& board) {
  char self[4096] = {};
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string tavset(self, length > 0 ? std::size_t(length) : 0);
  tavset = tavset.substr(0, tavset.rfind('/') + 1) + "tavset";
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

double opens_per_refresh(std::pair<long, long> from, std::pair<long, long> to) {
  const long refreshes = to.first - from.first;
  return refreshes > 0 ? double(to.second - from.second) / double(refreshes) : 0;
}

Figures measure(ServerProcess& server, const BenchBoard& board, int count, long delay) {
  Figures figures;
  const auto idle_start = server.counts();
  std::this_thread::sleep_for(std::chrono::milliseconds(delay * 4));
  const auto idle_end = server.counts();
  figures.opens_per_refresh_idle = opens_per_refresh(idle_start, idle_end);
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
  const auto busy_start = server.counts();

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
  std::this_thread::sleep_for(std::chrono::milliseconds(delay * 4));
  figures.opens_per_refresh_busy = opens_per_refresh(busy_start, server.counts());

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
  std::printf("| %-7s | %5d | %9.0f | %9.0f | %6d | %8.1f | %8.1f | %11.1f | %11.1f |\n", what,
              clients, f.median_ms, f.worst_ms, f.missed,
              double(f.rss_after_kib - f.rss_before_kib) / clients, f.cpu_seconds * 1e6 / clients,
              f.opens_per_refresh_idle, f.opens_per_refresh_busy);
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
      "| server  | clients | median ms | worst ms | missed | KiB/client | CPU us/client | "
      "opens/refresh idle | opens/refresh busy |\n"
      "|---|---|---|---|---|---|---|---|---|\n",
      clients, delay, delay + 1000);
  int missed = 0;
  for (const bool floor : {true, false}) {
    BoardShape shape;
    shape.nodes = 9;
    shape.delay = delay;
    BenchBoard board(shape);
    ServerProcess server = start_server([&](int pipe) {
      if (floor) {
        run_floor(board, delay, pipe);
      }
      run_tavweb(board, delay, pipe);
    });
    const Figures figures = measure(server, board, clients, delay);
    server.stop();
    report(floor ? "floor" : "tavweb", figures, clients);
    missed += floor ? 0 : figures.missed;
  }
  std::printf("\ntavweb: %s\n", missed == 0 ? "every client had the change in time"
                                            : "some clients did not have the change in time");
  return 0;
}
