// What one refresh of a board costs, per display line: the monitor's core runs on a
// null screen with DELAY 0 and pauses that return at once, so every loop pass is one
// refresh. Beside it, in the same run, the floor: the bare system calls for the same
// data. Measured for a quiet board of 9 and of 25 lines, for 25 lines that take their
// activity from a 4 KB log tail each, for 25 free nodes without activity files in
// a directory of 1,000 other files, and, unwatched, in a directory of 200,000 other
// files changing twice a second: once with every node's file there by its exact
// name, once with none, where the floor lists the directory once a refresh.
//
// Times come from the monitor and the floor run in this process. The file calls are
// the system calls strace counts (every call on files, descriptors and directories),
// and the listings the directory reads it sees to their end: each case is run again
// as a child under strace with two numbers of refreshes, and the difference is divided
// out, so start-up and the board's making drop away.
//
//   refresh_bench [--passes N] [--case INDEX]
//   refresh_bench --count CASE --passes N [--floor]   (the child strace runs)
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "bench/bench_board.h"
#include "core/config_file.h"
#include "monitor/main_loop.h"
#include "platform/posix/inotify_watch.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_files.h"

namespace tav::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Case {
  const char* what;
  BoardShape shape;
  /// A writer renames a file into the directory twice a second, so that its time is
  /// always recent.
  bool changing = false;
  /// The monitor watches the board (inotify) as tavlix does by default.
  bool watched = false;
  /// The floor's passes are this many times fewer: each of its refreshes lists a
  /// big directory.
  int floor_slower = 1;
  /// The monitor's refreshes under strace are this many times more, so that they span
  /// several of the directory's changes.
  int traced_times = 1;
  /// The floor lists the directory once a refresh, as a reader must that finds a
  /// missing file's name in any letter case while the directory keeps changing.
  bool floor_lists = false;
};

/// Many other files beside the board, as a busy board's directory holds.
constexpr int kManyFiles = 200000;

const Case kCases[] = {
    {"quiet board", BoardShape{9}},
    {"quiet board", BoardShape{25}},
    {"log tail on every line", BoardShape{25, 0, true}},
    {"free, no files, 1,000 others", BoardShape{25, 0, false, 4096, 65536, 1000}},
    {"the same, changing, no watch", BoardShape{25, 0, false, 4096, 65536, 1000}, true},
    {"the same, changing, watched", BoardShape{25, 0, false, 4096, 65536, 1000}, true, true},
    {"every file, 200,000 others, changing, no watch",
     BoardShape{25, 0, false, 4096, 65536, kManyFiles, true}, true},
    {"free, no files, 200,000 others, changing, no watch",
     BoardShape{25, 0, false, 4096, 65536, kManyFiles}, true, false, 100, 20, true},
};

/// Renames a new file into `dir` twice a second while it lives.
class Renamer {
 public:
  Renamer(const std::string& dir, bool on) {
    if (on) {
      thread_ = std::thread([this, dir] {
        for (int n = 0; !stop_; ++n) {
          std::ofstream(dir + "incoming.tmp") << n;
          std::rename((dir + "incoming.tmp").c_str(),
                      (dir + "MAIL" + std::to_string(n % 10)).c_str());
          for (int wait = 0; wait < 50 && !stop_; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
        }
      });
    }
  }
  ~Renamer() {
    stop_ = true;
    if (thread_.joinable()) {
      thread_.join();
    }
  }

 private:
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};
constexpr int kCaseCount = int(sizeof kCases / sizeof kCases[0]);

/// The system calls counted as file calls.
constexpr const char* kFileCalls =
    "openat,open,read,pread64,readv,lseek,close,fstat,newfstatat,statx,stat,lstat,"
    "getdents64,access,readlink";

/// A host without a screen whose pauses return at once. It lets `warmup` passes go
/// by, then times `passes` passes (one poll each) and ends the monitor with Enter.
class NullScreenHost : public Host {
 public:
  NullScreenHost(const BenchBoard& board, FileService& files, long warmup, long passes)
      : files_(files), warmup_(warmup), passes_(passes) {
    values_.system_dir.assign(board.dir());
    values_.config_dir.assign(board.dir());
    values_.node_count = std::uint16_t(board.shape().nodes);
  }

  double seconds() const { return std::chrono::duration<double>(end_ - start_).count(); }

  const HostValues& values() const override { return values_; }
  void host_goto(int, int) override {}
  void host_colour(std::uint8_t) override {}
  std::uint16_t host_poll_key() override {
    ++polls_;
    if (polls_ == warmup_ + 1) {
      start_ = Clock::now();
    } else if (polls_ == warmup_ + passes_ + 1) {
      end_ = Clock::now();
      return '\r';
    }
    return 0;
  }
  std::uint16_t host_get_key() override { return '\r'; }
  void host_pause(std::uint32_t) override {}
  void host_config_entries(const char* file, ConfigEntries& entries) override {
    read_config_entries(files_, file, entries);
  }
  void host_announce(int, const char*) override {}

 protected:
  void show_text(std::string_view) override {}

 private:
  FileService& files_;
  HostValues values_;
  long warmup_;
  long passes_;
  long polls_ = 0;
  Clock::time_point start_;
  Clock::time_point end_;
};

/// Seconds for `passes` refreshes of `board` by the monitor, after `warmup` more;
/// `watched`: with the change watch.
double monitor_seconds(const BenchBoard& board, long warmup, long passes, bool watched) {
  posix::PosixFileService files;
  NullScreenHost host(board, files, warmup, passes);
  posix::PosixClock clock;
  static char tail_room[kWidestLogTail];
  MonitorServices services{host, files, clock, nullptr, {tail_room, sizeof tail_room}};
  if (watched) {
    posix::InotifyWatch watch(read_settings(host), board.dir(), files.listings());
    WatchedRefresh pacing(watch);
    monitor_main(services, pacing);
  } else {
    monitor_main(services, 0, nullptr);
  }
  return host.seconds();
}

/// Opens `path`, reads up to `size` bytes at `position` and closes it.
void read_file_at(const std::string& path, char* buffer, std::size_t size, off_t position) {
  const int file = ::open(path.c_str(), O_RDONLY);
  if (file >= 0) {
    if (::pread(file, buffer, size, position) < 0) {
      std::perror("pread");
    }
    ::close(file);
  }
}

/// Reads every name in `dir` once.
void list_directory(const std::string& dir) {
  DIR* const listing = ::opendir(dir.c_str());
  while (listing != nullptr && ::readdir(listing) != nullptr) {
  }
  if (listing != nullptr) {
    ::closedir(listing);
  }
}

/// Seconds for the bare system calls a refresh of `board` cannot do without, `passes`
/// times: per line open, read (one record, by position) and close the on-line list,
/// open, read and close the activity file (only the open where there is none), and
/// with logs open, seek to the tail, read it whole and close the log; with `lists`,
/// one listing of the directory a refresh besides.
double floor_seconds(const BenchBoard& board, long passes, bool lists) {
  const std::string online = board.dir() + "ONLINE.PRO";
  const BoardShape& shape = board.shape();
  static char buffer[65536];
  const auto start = Clock::now();
  for (long pass = 0; pass < passes; ++pass) {
    if (lists) {
      list_directory(board.dir());
    }
    for (int node = 1; node <= shape.nodes; ++node) {
      read_file_at(online, buffer, 64, off_t(node - 1) * 64);
      read_file_at(board.dir() + "USERDOES." + std::to_string(node), buffer, 4096, 0);
      if (shape.logs) {
        const int log = ::open(board.log_path(node).c_str(), O_RDONLY);
        ::lseek(log, -shape.log_size, SEEK_END);
        if (::read(log, buffer, std::size_t(shape.log_size)) < 0) {
          std::perror("read");
        }
        ::close(log);
      }
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

/// What strace saw of a run: its file calls, and its directory listings read to their
/// end (a getdents64 that gave nothing more).
struct Traced {
  long calls = -1;
  long listings = -1;
  double seconds = 0;  ///< the time its refreshes took under strace, as it told
};

/// What strace sees of `passes` refreshes of case `index` (by the floor with `floor`),
/// start-up included; -1 each when strace cannot be run.
Traced strace_run(const char* self, int index, long passes, bool floor) {
  char output[] = "/tmp/refresh-bench-strace-XXXXXX";
  const int fd = ::mkstemp(output);
  if (fd < 0) {
    return {};
  }
  ::close(fd);
  const std::string command = std::string("strace -f -qq -e signal=none -e trace=") + kFileCalls +
                              " -o " + output + " '" + self + "' --count " + std::to_string(index) +
                              " --passes " + std::to_string(passes) + (floor ? " --floor" : "") +
                              " >" + output + ".seconds 2>/dev/null";
  const int status = std::system(command.c_str());
  Traced traced;
  std::ifstream(std::string(output) + ".seconds") >> traced.seconds;
  ::unlink((std::string(output) + ".seconds").c_str());
  std::ifstream trace(output);
  std::string line;
  if (status == 0) {
    traced.calls = 0;
    traced.listings = 0;
  }
  while (status == 0 && std::getline(trace, line)) {
    // A call another thread broke into is told twice: once unfinished, once resumed.
    if (line.find(" resumed>") != std::string::npos) {
      continue;
    }
    ++traced.calls;
    if (line.find("getdents64(") != std::string::npos && line.ends_with(" = 0")) {
      ++traced.listings;
    }
  }
  ::unlink(output);
  return traced;
}

/// What the refreshes of two strace runs cost, the start-up taken out.
struct PerRefresh {
  double calls_per_line = -1;
  double listings = -1;             ///< per refresh
  double listings_per_second = -1;  ///< of the refreshes' time under strace
};

/// The file calls and listings of `passes` refreshes, from two strace runs; -1 each
/// without strace.
PerRefresh traced_per_refresh(const char* self, int index, long passes, bool floor) {
  const Traced fewer = strace_run(self, index, passes, floor);
  const Traced more = strace_run(self, index, 2 * passes, floor);
  if (fewer.calls < 0 || more.calls < 0) {
    return {};
  }
  const double listings = double(more.listings - fewer.listings);
  return {double(more.calls - fewer.calls) / double(passes) / kCases[index].shape.nodes,
          listings / double(passes), listings / std::max(1e-3, more.seconds - fewer.seconds)};
}

void run_case(const char* self, int index, long passes) {
  const Case& c = kCases[index];
  const long floor_passes = std::max(1L, passes / c.floor_slower);
  const BenchBoard board(c.shape);
  const Renamer renamer(board.dir(), c.changing);
  // Both in turn, twice, so that a change of load falls on both alike.
  double monitor = 0;
  double floor = 0;
  for (int round = 0; round < 2; ++round) {
    monitor += monitor_seconds(board, passes / 10 + 1, passes, c.watched);
    floor += floor_seconds(board, floor_passes, c.floor_lists);
  }
  const double lines = 2.0 * c.shape.nodes;
  const long counted = std::min(passes, 200L);
  const PerRefresh traced = traced_per_refresh(self, index, counted * c.traced_times, false);
  const PerRefresh floor_traced =
      traced_per_refresh(self, index, std::max(1L, counted / c.floor_slower), true);
  std::printf(
      "| %-28s | %5d | %8.2f | %8.2f | %5.2f | %6.2f | %6.2f | %5.3f (%.1f a second) | %5.2f |\n",
      c.what, c.shape.nodes, monitor / (lines * double(passes)) * 1e6,
      floor / (lines * double(floor_passes)) * 1e6,
      (monitor / double(passes)) / (floor / double(floor_passes)), traced.calls_per_line,
      floor_traced.calls_per_line, traced.listings, traced.listings_per_second,
      floor_traced.listings);
  std::fflush(stdout);
}

/// The child strace watches: `passes` refreshes of case `index` and nothing else; it
/// prints the seconds they took.
int count_case(int index, long passes, bool floor) {
  if (index < 0 || index >= kCaseCount) {
    return 2;
  }
  const BenchBoard board(kCases[index].shape);
  const Renamer renamer(board.dir(), kCases[index].changing);
  std::printf("%.6f\n", floor ? floor_seconds(board, passes, kCases[index].floor_lists)
                              : monitor_seconds(board, 0, passes, kCases[index].watched));
  return 0;
}

}  // namespace
}  // namespace tav::bench

int main(int argc, char** argv) {
  long passes = 2000;
  int count = -1;
  int only = -1;
  bool floor = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--passes") == 0 && i + 1 < argc) {
      passes = std::atol(argv[++i]);
    } else if (std::strcmp(argv[i], "--count") == 0 && i + 1 < argc) {
      count = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--case") == 0 && i + 1 < argc) {
      only = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--floor") == 0) {
      floor = true;
    } else {
      std::fprintf(stderr,
                   "usage: %s [--passes N] [--case INDEX]   (refreshes timed per case, "
                   "default 2000; one case alone, from 0)\n",
                   argv[0]);
      return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
    }
  }
  if (passes < 1) {
    std::fprintf(stderr, "%s: --passes needs a positive count\n", argv[0]);
    return 2;
  }
  if (count >= 0) {
    return tav::bench::count_case(count, passes, floor);
  }
  std::printf(
      "| board | lines | us/line | floor us/line | x floor | file calls/line | floor "
      "calls/line | listings/refresh (per second traced) | floor listings/refresh |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  for (int index = 0; index < tav::bench::kCaseCount; ++index) {
    if (only < 0 || only == index) {
      tav::bench::run_case(argv[0], index, passes);
    }
  }
  return 0;
}
