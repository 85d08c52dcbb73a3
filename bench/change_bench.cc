// What waking on a change costs and brings, each case beside its floor in one run:
//
//   latency   the real tavset writes node 1's activity; the time from its start to the
//             new text in the monitor's terminal (DELAY 2000), beside a bare program
//             that waits on inotify for the rename and then writes the text
//   pair      a caller logs on: the on-line list written in place, and 20 ms later the
//             real tavset on that node: how long the new name stood in the terminal
//             beside the last caller's activity (from the name's draw to the
//             activity's), at most over the rounds
//   quiet     today's tavlix (--before) and this one on quiet 25-node boards, DELAY
//             2000: wake-ups and CPU per minute
//   busy      both on tavsim's demo board at 50 events a second: CPU and refreshes per
//             second (a refresh draws the clock)
//   big       200,000 files in the board's directory (999 free nodes), a writer
//             renaming a file into it twice a second: how long Enter takes to end the
//             monitor, and how long tavweb takes to answer /page.css, with the watch
//             and with WATCH=0
//
//   change_bench [--rounds N] [--seconds S] [--before PATH] [--files N]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <regex>
#include <set>
#include <thread>

#include "bench/bench_board.h"
#include "bench/pty_runner.h"
#include "bench/web_process.h"

namespace tav::bench {
namespace {

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double share) {
  if (values.empty()) {
    return -1;
  }
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

/// The floor of the latency: waits on inotify for a rename into `dir` and writes the
/// first line of USERDOES.1 to its terminal.
void inotify_floor(const std::string& dir) {
  const int changes = ::inotify_init1(IN_CLOEXEC);
  ::inotify_add_watch(changes, dir.c_str(), IN_MOVED_TO);
  alignas(inotify_event) char events[4096];
  while (::read(changes, events, sizeof events) > 0) {
    std::ifstream file(dir + "USERDOES.1");
    std::string line;
    std::getline(file, line);
    line += "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) {
      return;
    }
  }
}

/// Until `text` is in each runner's output (or three seconds have passed): the
/// milliseconds from `start` for each, -1 for one that did not show it.
std::vector<double> time_to_show(std::vector<Runner*> runners, const std::string& text,
                                 Clock::time_point start) {
  std::vector<double> shown(runners.size(), -1);
  while (ms_since(start) < 3000 && std::count(shown.begin(), shown.end(), -1) > 0) {
    drain_until(runners, Clock::now() + std::chrono::milliseconds(1), true);
    for (std::size_t i = 0; i < runners.size(); ++i) {
      if (shown[i] < 0 && runners[i]->output.find(text) != std::string::npos) {
        shown[i] = ms_since(start);
      }
    }
  }
  return shown;
}

void latency(const std::string& bin, int rounds) {
  const BenchBoard board(BoardShape{9, 2000});
  Runner tavlix = start_in_terminal("tavlix", {bin + "/tavlix", "--system-dir", board.dir()});
  Runner floor = start_in_terminal("floor", {}, [&board] { inotify_floor(board.dir()); });
  drain_until({&tavlix, &floor}, Clock::now() + std::chrono::seconds(1));
  std::vector<double> monitor_ms, floor_ms;
  for (int round = 1; round <= rounds; ++round) {
    const std::string text = "Round " + std::to_string(round) + " done";
    tavlix.output.clear();
    floor.output.clear();
    const auto start = Clock::now();
    const pid_t writer = spawn({bin + "/tavset", "--system-dir", board.dir(), "--node", "1",
                                "Round", std::to_string(round), "done"});
    const std::vector<double> shown = time_to_show({&tavlix, &floor}, text, start);
    ::waitpid(writer, nullptr, 0);
    monitor_ms.push_back(shown[0] < 0 ? 3000 : shown[0]);
    floor_ms.push_back(shown[1] < 0 ? 3000 : shown[1]);
    // Past the minimum gap, so that each round is timed by the settle alone.
    drain_until({&tavlix, &floor}, Clock::now() + std::chrono::milliseconds(1300));
  }
  stop(tavlix);
  ::kill(floor.pid, SIGKILL);
  ::waitpid(floor.pid, nullptr, 0);
  std::printf(
      "| tavset write to screen, DELAY 2000, %d writes | %.1f / %.1f ms | %.1f / %.1f ms |\n",
      rounds, percentile(monitor_ms, 0.5), percentile(monitor_ms, 0.95), percentile(floor_ms, 0.5),
      percentile(floor_ms, 0.95));
}

/// Writes `path` in place, emptied and written again as a DOS program does, 500 times
/// a second until `stop`; the writes it made go to `made`.
void write_in_place(const std::string& path, const std::atomic<bool>& stop,
                    std::atomic<long>& made) {
  const auto start = Clock::now();
  for (long n = 0; !stop; ++n) {
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file >= 0) {
      const bool written = ::write(file, "y\r\n", 3) == 3;
      ::close(file);
      made += written ? 1 : 0;
    }
    std::this_thread::sleep_until(start + std::chrono::milliseconds(2 * (n + 1)));
  }
}

/// The distinct clock texts (HH:MM:SS) in `output`, added to `seen`.
void add_clocks(const std::string& output, std::set<std::string>& seen) {
  static const std::regex kClock("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), kClock);
       it != std::sregex_iterator(); ++it) {
    seen.insert(it->str());
  }
}

/// The writes a flood case times: its figure is their median.
constexpr int kFloodRounds = 10;

void flood(const std::string& bin, int rounds) {
  const BenchBoard board(BoardShape{9, 1000});
  std::atomic<bool> done = false;
  std::atomic<long> writes = 0;
  // Four writers, so that a busy machine's slow wake-ups still add up to the rate.
  std::vector<std::thread> writers;
  for (int i = 0; i < 4; ++i) {
    writers.emplace_back(write_in_place, board.dir() + "USERDOES.9", std::cref(done),
                         std::ref(writes));
  }
  Runner tavlix = start_in_terminal("tavlix", {bin + "/tavlix", "--system-dir", board.dir()});
  drain_until({&tavlix}, Clock::now() + std::chrono::seconds(1), true);
  std::set<std::string> clocks_seen;
  tavlix.output.clear();
  const auto measured = Clock::now();
  const long writes_before = writes;
  std::vector<double> monitor_ms;
  for (int round = 1; round <= rounds; ++round) {
    const std::string text = "Round " + std::to_string(round) + " done";
    const auto start = Clock::now();
    const pid_t setter = spawn({bin + "/tavset", "--system-dir", board.dir(), "--node", "1",
                                "Round", std::to_string(round), "done"});
    const double shown = time_to_show({&tavlix}, text, start)[0];
    ::waitpid(setter, nullptr, 0);
    monitor_ms.push_back(shown < 0 ? 3000 : shown);
    drain_until({&tavlix}, Clock::now() + std::chrono::milliseconds(1300), true);
    add_clocks(tavlix.output, clocks_seen);
    tavlix.output.clear();
  }
  const double seconds = ms_since(measured) / 1000;
  const double rate = double(writes - writes_before) / seconds;
  stop(tavlix);
  done = true;
  for (std::thread& writer : writers) {
    writer.join();
  }
  std::printf(
      "| a file written in place %.0f times a second, DELAY 1000: tavset write to screen, "
      "median / worst (%d writes) | %.1f / %.1f ms |\n",
      rate, rounds, percentile(monitor_ms, 0.5), percentile(monitor_ms, 1));
  std::printf("| the same: clock seconds drawn / seconds passed | %zu / %.1f |\n",
              clocks_seen.size(), seconds);
}

/// The on-line list of `board` with `name` on node 1 and the others as the board made
/// them, written in place as the BBS host does.
void write_caller(const BenchBoard& board, const std::string& name) {
  std::string record = name;
  record.resize(64, '\0');
  std::fstream list(board.dir() + "ONLINE.PRO", std::ios::binary | std::ios::in | std::ios::out);
  list.write(record.data(), std::streamsize(record.size()));
}

void pair(const std::string& bin, int rounds) {
  const BenchBoard board(BoardShape{9, 2000});
  Runner tavlix = start_in_terminal("tavlix", {bin + "/tavlix", "--system-dir", board.dir()});
  drain_until({&tavlix}, Clock::now() + std::chrono::seconds(1));
  double longest = 0;
  int apart = 0;
  for (int round = 1; round <= rounds; ++round) {
    const std::string name = "Caller " + std::to_string(round);
    const std::string activity = "Logged on " + std::to_string(round);
    tavlix.output.clear();
    const auto start = Clock::now();
    write_caller(board, name);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const pid_t writer = spawn({bin + "/tavset", "--system-dir", board.dir(), "--node", "1",
                                "Logged", "on", std::to_string(round)});
    std::vector<double> shown(2, -1);
    while (ms_since(start) < 3000 && (shown[0] < 0 || shown[1] < 0)) {
      drain_until({&tavlix}, Clock::now() + std::chrono::milliseconds(1), true);
      const std::string texts[] = {name, activity};
      for (int i = 0; i < 2; ++i) {
        if (shown[i] < 0 && tavlix.output.find(texts[i]) != std::string::npos) {
          shown[i] = ms_since(start);
        }
      }
    }
    ::waitpid(writer, nullptr, 0);
    if (shown[0] >= 0 && shown[1] >= 0 && shown[1] > shown[0] + 1) {
      longest = std::max(longest, shown[1] - shown[0]);
      ++apart;
    }
    drain_until({&tavlix}, Clock::now() + std::chrono::milliseconds(1300));
  }
  stop(tavlix);
  std::printf(
      "| name, then tavset 20 ms later: new name beside the old activity, %d rounds | "
      "%d rounds, at most %.1f ms | |\n",
      rounds, apart, longest);
}

/// Runs `runners` (started) for `seconds` after a second of start-up; their accounts
/// and output over that window; the window's length in seconds.
double account(std::vector<Runner*> runners, double seconds) {
  drain_until(runners, Clock::now() + std::chrono::seconds(1));
  for (Runner* runner : runners) {
    runner->output.clear();
    runner->start = scheduler_account(runner->pid);
  }
  const auto start = Clock::now();
  drain_until(
      runners,
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)),
      true);
  for (Runner* runner : runners) {
    runner->end = scheduler_account(runner->pid);
  }
  return ms_since(start) / 1000;
}

double cpu_ms(const Runner& r) {
  return double(r.end.cpu_ns - r.start.cpu_ns) / 1e6;
}

double wake_ups(const Runner& r) {
  return double(r.end.runs - r.start.runs);
}

/// Clocks drawn in `output`: one a refresh.
long clocks(const std::string& output) {
  static const std::regex kClock("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]");
  return std::distance(std::sregex_iterator(output.begin(), output.end(), kClock),
                       std::sregex_iterator());
}

void quiet(const std::string& bin, const std::string& before, double seconds) {
  const BenchBoard old_board(BoardShape{25, 2000});
  const BenchBoard new_board(BoardShape{25, 2000});
  Runner today = start_in_terminal("today", {before, "--system-dir", old_board.dir()});
  Runner now = start_in_terminal("now", {bin + "/tavlix", "--system-dir", new_board.dir()});
  const double window = account({&today, &now}, seconds);
  stop(today);
  stop(now);
  const double minutes = window / 60;
  std::printf(
      "| quiet board, 25 lines, DELAY 2000: wake-ups / CPU per minute | %.1f / %.2f ms | "
      "%.1f / %.2f ms (today's tavlix) |\n",
      wake_ups(now) / minutes, cpu_ms(now) / minutes, wake_ups(today) / minutes,
      cpu_ms(today) / minutes);
}

void busy(const std::string& bin, const std::string& before, double seconds) {
  const DemoBoard board(bin, 50);
  Runner today = start_in_terminal("today", {before, "--system-dir", board.dir()});
  Runner now = start_in_terminal("now", {bin + "/tavlix", "--system-dir", board.dir()});
  const double window = account({&today, &now}, seconds);
  stop(today);
  stop(now);
  std::printf(
      "| busy demo board, tavsim at 50 events/s: CPU ms / refreshes per second | "
      "%.2f ms / %.2f | %.2f ms / %.2f (today's tavlix) |\n",
      cpu_ms(now) / window, double(clocks(now.output)) / window, cpu_ms(today) / window,
      double(clocks(today.output)) / window);
}

/// Renames a new file into `dir` twice a second until `stop`.
void rename_twice_a_second(const std::string& dir, const std::atomic<bool>& stop) {
  for (int n = 0; !stop; ++n) {
    const std::string temporary = dir + "incoming.tmp";
    std::ofstream(temporary) << n;
    std::rename(temporary.c_str(), (dir + "MAIL" + std::to_string(n % 100) + ".PKT").c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
}

/// The milliseconds one GET of `path` on loopback port `port` takes to its last byte;
/// -1 when it failed.
double get_ms(int port, const std::string& path) {
  const auto start = Clock::now();
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(std::uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const std::string request = "GET " + path +
                              " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nConnection: close\r\n\r\n";
  bool answered = false;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::send(fd, request.data(), request.size(), 0) == ssize_t(request.size())) {
    char bytes[4096];
    ssize_t count = 0;
    while ((count = ::recv(fd, bytes, sizeof bytes, 0)) > 0) {
      answered = true;
    }
  }
  ::close(fd);
  return answered ? ms_since(start) : -1;
}

/// tavweb on `board` with the settings in `config`; its /page.css answer times over
/// `seconds`, asked every 20 ms.
std::vector<double> page_css_times(const std::string& bin, const std::string& board,
                                   const std::string& config, int port, double seconds) {
  const pid_t web = spawn({bin + "/tavweb", "--system-dir", board, "--config-dir", config,
                           "--listen", "127.0.0.1:" + std::to_string(port)});
  std::vector<double> times;
  const auto start = Clock::now();
  while (ms_since(start) < 10000 && get_ms(port, "/page.css") < 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // reading the board once
  }
  const auto measured = Clock::now();
  while (ms_since(measured) < seconds * 1000) {
    times.push_back(get_ms(port, "/page.css"));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(web, SIGTERM);
  ::waitpid(web, nullptr, 0);
  return times;
}

/// Enter's way to the end of the monitor `program` on `board` after three seconds.
double enter_ms(const std::string& program, const std::string& board, const std::string& config) {
  Runner monitor =
      start_in_terminal("monitor", {program, "--system-dir", board, "--config-dir", config});
  drain_until({&monitor}, Clock::now() + std::chrono::seconds(3));
  const auto start = Clock::now();
  stop(monitor);
  return ms_since(start);
}

void big(const std::string& bin, const std::string& before, int files, double seconds) {
  const BenchBoard board(BoardShape{999, 2000, false, 4096, 65536, files});
  const std::string unwatched = board.dir() + "unwatched/";
  std::filesystem::create_directory(unwatched);
  std::ifstream settings(board.dir() + "tavlix.ini");
  std::ofstream(unwatched + "tavlix.ini")
      << std::string(std::istreambuf_iterator<char>(settings), {}) << "WATCH=0\r\n";
  std::atomic<bool> done = false;
  std::thread writer(rename_twice_a_second, board.dir(), std::cref(done));
  const int port = 20000 + int(::getpid() % 20000);
  for (const bool watched : {true, false}) {
    const std::string config = watched ? board.dir() : unwatched;
    const std::vector<double> css = page_css_times(bin, board.dir(), config, port, seconds);
    std::printf("| %d files, a rename twice a second, %s: Enter ends tavlix | %.0f ms |\n", files,
                watched ? "watched" : "WATCH=0", enter_ms(bin + "/tavlix", board.dir(), config));
    std::printf(
        "| %d files, a rename twice a second, %s: tavweb's /page.css median / worst | "
        "%.1f / %.1f ms |\n",
        files, watched ? "watched" : "WATCH=0", percentile(css, 0.5), percentile(css, 1));
  }
  std::printf("| %d files, a rename twice a second: Enter ends today's tavlix | %.0f ms |\n", files,
              enter_ms(before, board.dir(), board.dir()));
  done = true;
  writer.join();
}

}  // namespace
}  // namespace tav::bench

int main(int argc, char** argv) {
  using namespace tav::bench;
  int rounds = 30;
  double seconds = 30;
  int files = 200000;
  const std::string bin = program_directory();
  std::string before;
  bool flood_only = false;
  for (int i = 1; i < argc; ++i) {
    const bool valued = i + 1 < argc;
    if (std::strcmp(argv[i], "--flood") == 0) {
      flood_only = true;
    } else if (valued && std::strcmp(argv[i], "--rounds") == 0) {
      rounds = std::atoi(argv[++i]);
    } else if (valued && std::strcmp(argv[i], "--seconds") == 0) {
      seconds = std::atof(argv[++i]);
    } else if (valued && std::strcmp(argv[i], "--before") == 0) {
      before = argv[++i];
    } else if (valued && std::strcmp(argv[i], "--files") == 0) {
      files = std::atoi(argv[++i]);
    }
  }
  std::signal(SIGPIPE, SIG_IGN);
  if (flood_only) {
    std::printf("| measure | tavlix |\n|---|---|\n");
    flood(bin, kFloodRounds);
    return 0;
  }
  if (before.empty() || ::access(before.c_str(), X_OK) != 0) {
    std::fprintf(stderr,
                 "usage: %s --before TAVLIX [--rounds N] [--seconds S] [--files N]\n"
                 "       %s --flood\n"
                 "  TAVLIX: today's tavlix, built from the tree before the change\n",
                 argv[0], argv[0]);
    return 2;
  }
  std::printf("| measure | tavlix | floor |\n|---|---|---|\n");
  std::fflush(stdout);
  latency(bin, rounds);
  std::fflush(stdout);
  pair(bin, rounds);
  std::fflush(stdout);
  quiet(bin, before, seconds);
  std::fflush(stdout);
  busy(bin, before, seconds);
  std::fflush(stdout);
  big(bin, before, files, 10);
  std::fflush(stdout);
  flood(bin, kFloodRounds);
  return 0;
}
