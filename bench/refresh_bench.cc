// How much one refresh of a quiet board costs: the monitor's core runs on a null
// screen with DELAY 0 and pauses that return at once, so every loop pass is one
// refresh. Measures the time per refresh and the file operations per display line,
// for 9 and 25 lines, and for the case where every line takes its activity from a
// 4 KB log tail; each beside the floor of the bare system calls for the same reads.
//
//   refresh_bench [--passes N]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "bench/bench_board.h"
#include "core/config_file.h"
#include "monitor/monitor.h"
#include "platform/posix/posix_files.h"

namespace tav::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct FileCounts {
  long opens = 0;
  long reads = 0;
  long seeks = 0;
  long closes = 0;
  long total() const { return opens + reads + seeks + closes; }
};

/// The real files, with a count of every operation the monitor asks for.
class CountingFiles : public FileService {
 public:
  FileCounts counts;

  FileHandle open_read(const char* path) override {
    ++counts.opens;
    return real_.open_read(path);
  }
  FilePosition size(FileHandle file) override { return real_.size(file); }
  int read_at(FileHandle file, FilePosition position, char* buffer, int size) override {
    ++counts.reads;
    return real_.read_at(file, position, buffer, size);
  }
  void close(FileHandle file) override {
    ++counts.closes;
    real_.close(file);
  }
  FileHandle begin_replacement(const char* path) override { return real_.begin_replacement(path); }
  bool write(FileHandle file, const char* data, int size) override {
    return real_.write(file, data, size);
  }
  bool commit_replacement(FileHandle file) override { return real_.commit_replacement(file); }
  void abandon_replacement(FileHandle file) override { real_.abandon_replacement(file); }

  PosixFileService& real() { return real_; }

 private:
  PosixFileService real_;
};

class WallClock : public tav::Clock {
 public:
  LocalTime local_time() override {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::localtime_r(&now, &parts);
    return {parts.tm_hour, parts.tm_min, parts.tm_sec};
  }
};

/// A host without a screen whose pauses return at once. It lets `warmup` passes go
/// by, then times `passes` passes (one poll each) and ends the monitor with Enter.
class NullScreenHost : public Host {
 public:
  NullScreenHost(const BenchBoard& board, CountingFiles& files, long warmup, long passes)
      : files_(files), warmup_(warmup), passes_(passes) {
    values_.system_dir.assign(board.dir());
    values_.config_dir.assign(board.dir());
    values_.node_count = std::uint16_t(board.shape().nodes);
  }

  double seconds() const { return std::chrono::duration<double>(end_ - start_).count(); }
  const FileCounts& counts() const { return counts_; }
  long bytes_shown() const { return bytes_shown_; }

  const HostValues& values() const override { return values_; }
  void host_goto(int, int) override {}
  void host_colour(std::uint8_t) override {}
  std::uint16_t host_poll_key() override {
    ++polls_;
    if (polls_ == warmup_ + 1) {
      files_.counts = {};
      bytes_shown_ = 0;
      start_ = Clock::now();
    } else if (polls_ == warmup_ + passes_ + 1) {
      end_ = Clock::now();
      counts_ = files_.counts;
      return '\r';
    }
    return 0;
  }
  std::uint16_t host_get_key() override { return '\r'; }
  void host_pause(std::uint32_t) override {}
  bool host_config_value(const char* file, const char* key, TextSink value,
                         std::size_t max_length) override {
    return find_config_value(files_.real(), file, key, value, max_length);
  }
  void host_announce(int, const char*) override {}

 protected:
  void show_text(std::string_view text) override { bytes_shown_ += long(text.size()); }

 private:
  CountingFiles& files_;
  HostValues values_;
  long warmup_;
  long passes_;
  long polls_ = 0;
  long bytes_shown_ = 0;
  Clock::time_point start_;
  Clock::time_point end_;
  FileCounts counts_;
};

/// The bare system calls a refresh of `board` cannot do without, `passes` times: for
/// each line open, read and close the on-line list (one record, by position) and the
/// activity file, or with logs open, seek, read the whole tail and close the log.
double floor_seconds(const BenchBoard& board, long passes) {
  const std::string online = board.dir() + "ONLINE.PRO";
  static char buffer[65536];
  const auto start = Clock::now();
  for (long pass = 0; pass < passes; ++pass) {
    for (int node = 1; node <= board.shape().nodes; ++node) {
      if (board.shape().logs) {
        const int log = ::open(board.log_path(node).c_str(), O_RDONLY);
        ::lseek(log, -board.shape().log_size, SEEK_END);
        if (::read(log, buffer, std::size_t(board.shape().log_size)) < 0) {
          std::perror("read");
        }
        ::close(log);
        continue;
      }
      const int list = ::open(online.c_str(), O_RDONLY);
      if (::pread(list, buffer, 64, off_t(node - 1) * 64) < 0) {
        std::perror("pread");
      }
      ::close(list);
      const std::string activity = board.dir() + "USERDOES." + std::to_string(node);
      const int file = ::open(activity.c_str(), O_RDONLY);
      if (::read(file, buffer, 128) < 0) {
        std::perror("read");
      }
      ::close(file);
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void run_case(const char* what, const BoardShape& shape, long passes) {
  const BenchBoard board(shape);
  CountingFiles files;
  NullScreenHost host(board, files, passes / 10 + 1, passes);
  WallClock clock;
  MonitorServices services{host, files, clock, nullptr};
  monitor_main(services, 0, nullptr);

  const double per_refresh = host.seconds() / double(passes);
  const double floor = floor_seconds(board, passes) / double(passes);
  const FileCounts& counts = host.counts();
  const double per_line = double(passes) * shape.nodes;
  std::printf("| %-24s | %5d | %9.1f | %9.1f | %5.2f | %5.1f | %4.1f %4.1f %4.1f %4.1f | %7.1f |\n",
              what, shape.nodes, per_refresh * 1e6, floor * 1e6, per_refresh / floor,
              double(counts.total()) / per_line, double(counts.opens) / per_line,
              double(counts.reads) / per_line, double(counts.seeks) / per_line,
              double(counts.closes) / per_line, double(host.bytes_shown()) / double(passes));
}

}  // namespace
}  // namespace tav::bench

int main(int argc, char** argv) {
  long passes = 2000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--passes") == 0 && i + 1 < argc) {
      passes = std::atol(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--passes N]   (refreshes timed per case, default 2000)\n",
                   argv[0]);
      return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
    }
  }
  if (passes < 1) {
    std::fprintf(stderr, "%s: --passes needs a positive count\n", argv[0]);
    return 2;
  }
  using tav::bench::BoardShape;
  std::printf(
      "| case                     | lines | us/refresh | floor us | x floor | "
      "file ops/line | open read seek close /line | bytes shown/refresh |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  tav::bench::run_case("quiet board", BoardShape{9, 0, false}, passes);
  tav::bench::run_case("quiet board", BoardShape{25, 0, false}, passes);
  tav::bench::run_case("LOGNAME on every line", BoardShape{9, 0, true}, passes);
  tav::bench::run_case("LOGNAME on every line", BoardShape{25, 0, true}, passes);
  return 0;
}
