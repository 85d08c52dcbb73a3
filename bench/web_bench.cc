// What tavweb's refreshes cost as the board grows and as it gets busy, each beside
// its measure in one run, every program a process of its own measured from outside
// (the scheduler's account of all its threads, /proc/PID/task/TID/schedstat):
//
//   big    65,535 nodes, DELAY 1000, the real tavset writing one node's activity a
//          second (a different node each time), one viewer on the event stream: the
//          CPU a minute of this tavweb beside today's (--before PATH, built from the
//          tree before the change), and the time from the rename of each tavset's
//          file (inotify) to that node's event on the stream (missed: none before
//          the next change)
//   busy   tavsim's demo board at 50 events a second, no viewer: tavweb's wake-ups
//          and CPU a minute beside tavlix's (in a terminal of its own)
//
//   web_bench [--before PATH] [--seconds S]     (default 60 seconds a case)
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "bench/bench_board.h"
#include "bench/pty_runner.h"
#include "bench/web_process.h"

namespace tav::bench {
namespace {

/// One viewer on a server's event stream, on a thread of its own: when each node's
/// latest event came.
class StreamViewer {
 public:
  explicit StreamViewer(int port) {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      std::perror("connect");
      std::exit(1);
    }
    const std::string request = "GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (::write(socket_, request.data(), request.size()) < 0) {
      std::perror("write");
    }
    thread_ = std::thread([this] { read_events(); });
  }
  ~StreamViewer() {
    ::shutdown(socket_, SHUT_RDWR);
    thread_.join();
    ::close(socket_);
  }

  bool has_board() const { return has_board_; }
  /// When node `node`'s last event came; none yet: the epoch.
  Clock::time_point seen(int node) {
    const std::lock_guard lock(mutex_);
    return seen_[node];
  }

 private:
  void read_events() {
    static const std::string kNode = "event: node\ndata: {\"node\":";
    std::string text;
    char chunk[65536];
    for (;;) {
      const ssize_t got = ::read(socket_, chunk, sizeof chunk);
      if (got <= 0) {
        return;
      }
      const auto now = Clock::now();
      text.append(chunk, std::size_t(got));
      if (!has_board_) {
        // The whole first event: on a big board it takes the stream some seconds, and
        // the node events come after it.
        const std::size_t board = text.find("event: board\n");
        const std::size_t end = board == std::string::npos ? board : text.find("\n\n", board);
        if (end == std::string::npos) {
          continue;
        }
        text.erase(0, end + 2);
        has_board_ = true;
      }
      for (std::size_t at; (at = text.find(kNode)) != std::string::npos;) {
        const std::size_t end = text.find("\n\n", at);
        if (end == std::string::npos) {
          break;
        }
        const std::lock_guard lock(mutex_);
        seen_[std::atoi(text.c_str() + at + kNode.size())] = now;
        text.erase(0, end + 2);
      }
    }
  }

  int socket_ = -1;
  std::thread thread_;
  std::atomic<bool> has_board_{false};
  std::mutex mutex_;
  std::map<int, Clock::time_point> seen_;
};

/// The renames into a directory, as inotify tells them.
class RenameWatch {
 public:
  explicit RenameWatch(const std::string& dir) : changes_(::inotify_init1(IN_CLOEXEC)) {
    ::inotify_add_watch(changes_, dir.c_str(), IN_MOVED_TO);
  }
  ~RenameWatch() { ::close(changes_); }
  RenameWatch(const RenameWatch&) = delete;
  RenameWatch& operator=(const RenameWatch&) = delete;

  /// When a file was renamed to `name`, waiting up to two seconds for it (then now).
  Clock::time_point wait_for(const std::string& name) const {
    const auto end = Clock::now() + std::chrono::seconds(2);
    alignas(inotify_event) char events[4096];
    while (Clock::now() < end) {
      pollfd wait{changes_, POLLIN, 0};
      if (::poll(&wait, 1, 100) <= 0) {
        continue;
      }
      const ssize_t count = ::read(changes_, events, sizeof events);
      const auto now = Clock::now();
      for (ssize_t at = 0; at < count;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if (event->len > 0 && name == event->name) {
          return now;
        }
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
    return Clock::now();
  }

 private:
  int changes_;
};

double percentile(std::vector<double> values, double share) {
  if (values.empty()) {
    return -1;
  }
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

/// One tavweb of the big case: its board, its process and its viewer.
struct BigCase {
  const char* what = "";
  std::string tavweb;
  std::unique_ptr<BenchBoard> board;
  WebServer server;
  std::unique_ptr<StreamViewer> viewer;
  SchedulerAccount start;
  std::vector<double> latencies_ms;
  int missed = 0;
};

void big(const std::string& bin, const std::string& before, double seconds) {
  constexpr int kNodes = 65535;
  std::vector<BigCase> cases(before.empty() ? 1 : 2);
  cases[0].what = "this tavweb";
  cases[0].tavweb = bin + "/tavweb";
  if (!before.empty()) {
    cases[1].what = "today's tavweb";
    cases[1].tavweb = before;
  }
  for (BigCase& c : cases) {
    c.board = std::make_unique<BenchBoard>(BoardShape{kNodes, 1000});
    // LINES reads three digits at most: without it, every record of ONLINE.PRO is a line.
    std::ofstream(c.board->dir() + "tavlix.ini", std::ios::binary | std::ios::trunc)
        << "DELAY=1000\r\n";
    c.server = start_tavweb(c.tavweb, c.board->dir());
    c.viewer = std::make_unique<StreamViewer>(c.server.port);
  }
  const auto ready_end = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < ready_end && !std::all_of(cases.begin(), cases.end(), [](BigCase& c) {
           return c.viewer->has_board();
         })) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));
  for (BigCase& c : cases) {
    c.start = scheduler_account(c.server.pid);
  }
  const auto start = Clock::now();
  int node = 1;
  for (int change = 0; std::chrono::duration<double>(Clock::now() - start).count() < seconds;
       ++change) {
    const auto due = start + std::chrono::seconds(change);
    std::this_thread::sleep_until(due);
    node = (node * 7919 + change) % kNodes + 1;  // spread over the board
    const std::string text = "Change " + std::to_string(change);
    // Each board's writer at once; a change counts from the moment its activity file
    // is renamed into place: the writer's run around it (some tens of milliseconds in a
    // directory this big) is no part of tavweb's.
    std::vector<std::thread> writers;
    std::vector<Clock::time_point> written(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
      writers.emplace_back([&, i] {
        const RenameWatch renamed(cases[i].board->dir());
        const pid_t writer = spawn({bin + "/tavset", "--system-dir", cases[i].board->dir(),
                                    "--node", std::to_string(node), text});
        written[i] = renamed.wait_for("USERDOES." + std::to_string(node));
        ::waitpid(writer, nullptr, 0);
      });
    }
    for (std::thread& writer : writers) {
      writer.join();
    }
    // Each event is waited for up to the next change, at most.
    for (std::size_t i = 0; i < cases.size(); ++i) {
      BigCase& c = cases[i];
      while (c.viewer->seen(node) < due && Clock::now() < due + std::chrono::seconds(1)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      // An event between the writer's start and the moment this bench read the rename
      // itself came before the bench could tell: 0 ms. None since the start: missed.
      const auto seen = c.viewer->seen(node);
      if (seen < due) {
        ++c.missed;
      } else {
        c.latencies_ms.push_back(
            std::max(0.0, std::chrono::duration<double, std::milli>(seen - written[i]).count()));
      }
    }
  }
  const double window = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<double> cpu_ms;
  for (BigCase& c : cases) {
    const SchedulerAccount end = scheduler_account(c.server.pid);
    cpu_ms.push_back(double(end.cpu_ns - c.start.cpu_ns) / 1e6 / (window / 60));
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    BigCase& c = cases[i];
    std::printf(
        "| 65,535 nodes, one change a second: %s | %.0f ms | %.1f / %.1f / %.1f ms | %d of %zu |\n",
        c.what, cpu_ms[i], percentile(c.latencies_ms, 0.5), percentile(c.latencies_ms, 0.95),
        c.latencies_ms.empty() ? -1.0
                               : *std::max_element(c.latencies_ms.begin(), c.latencies_ms.end()),
        c.missed, c.latencies_ms.size() + std::size_t(c.missed));
    c.viewer.reset();
    stop_tavweb(c.server);
  }
  if (cases.size() == 2) {
    std::printf("\nthis tavweb's CPU: %.3f of today's\n", cpu_ms[0] / cpu_ms[1]);
  }
}

void busy(const std::string& bin, double seconds) {
  const DemoBoard board(bin, 50);
  Runner tavlix = start_in_terminal("tavlix", {bin + "/tavlix", "--system-dir", board.dir()});
  const WebServer web = start_tavweb(bin + "/tavweb", board.dir());
  drain_until({&tavlix}, Clock::now() + std::chrono::seconds(2));
  tavlix.start = scheduler_account(tavlix.pid);
  const SchedulerAccount web_start = scheduler_account(web.pid);
  const auto start = Clock::now();
  drain_until({&tavlix}, start + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(seconds)));
  tavlix.end = scheduler_account(tavlix.pid);
  const SchedulerAccount web_end = scheduler_account(web.pid);
  const double minutes = std::chrono::duration<double>(Clock::now() - start).count() / 60;
  stop(tavlix);
  stop_tavweb(web);
  const double web_runs = double(web_end.runs - web_start.runs) / minutes;
  const double web_cpu = double(web_end.cpu_ns - web_start.cpu_ns) / 1e6 / minutes;
  const double tavlix_runs = double(tavlix.end.runs - tavlix.start.runs) / minutes;
  const double tavlix_cpu = double(tavlix.end.cpu_ns - tavlix.start.cpu_ns) / 1e6 / minutes;
  std::printf(
      "| busy demo board, tavsim at 50 events/s: wake-ups / CPU a minute | %.0f / %.0f ms | "
      "%.0f / %.0f ms | %.2f / %.2f times |\n",
      web_runs, web_cpu, tavlix_runs, tavlix_cpu, web_runs / tavlix_runs, web_cpu / tavlix_cpu);
}

}  // namespace
}  // namespace tav::bench

int main(int argc, char** argv) {
  using namespace tav::bench;
  std::string before;
  double seconds = 60;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--before") == 0) {
      before = argv[i + 1];
    } else if (std::strcmp(argv[i], "--seconds") == 0) {
      seconds = std::atof(argv[i + 1]);
    }
  }
  std::signal(SIGPIPE, SIG_IGN);
  const std::string bin = program_directory();
  std::printf(
      "| case | CPU a minute | change to its event: median / p95 / worst | missed |\n"
      "|---|---|---|---|\n");
  big(bin, before, seconds);
  std::printf(
      "\n| case | tavweb | tavlix | tavweb against tavlix |\n"
      "|---|---|---|---|\n");
  busy(bin, seconds);
  return 0;
}
