// What a run of tavset and of tavfake costs, set against the floor: a minimal C
// program (bench/writers_floor.c, compiled here with the system's C compiler) that
// writes the same file the same way: the old file's permission bits, a temporary file
// beside it, flushed to the disk, renamed over the old one. Each is started as a
// process of its own, so start-up counts alike. They run in turn, many times, in one
// run of the bench, and each program's median wall time is set against the floor's.
// The board has its on-line list, as a real one does; a second board holds, beside
// the same files, many others (200,000 by default), where tavset and the floor run too.
//
//   writers_bench [--runs N] [--bin DIR] [--cc COMPILER] [--files N]
//     DIR: where tavset and tavfake are (default: beside this program); cc by default
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_board.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

/// Compiles the floor program into `directory`; its path, or empty when that failed.
std::string build_floor(const std::string& compiler, const std::string& directory) {
  const std::string source =
      (std::filesystem::path(__FILE__).parent_path() / "writers_floor.c").string();
  const std::string floor = directory + "/writers_floor";
  const std::string command = compiler + " -O2 -o '" + floor + "' '" + source + "'";
  return std::system(command.c_str()) == 0 ? floor : std::string();
}

/// Runs `arguments` with PROBOARD set to `board`, waiting for it; its wall time in
/// microseconds, or -1 when it failed.
double run_us(const std::vector<std::string>& arguments, const std::string& board) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  std::vector<std::string> variables = {"PROBOARD=" + board, "LC_ALL=C", "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (std::string& variable : variables) {
    envp.push_back(variable.data());
  }
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const auto end = Clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return std::chrono::duration<double, std::micro>(end - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Subject {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<double> times;
};

}  // namespace

int main(int argc, char** argv) {
  int runs = 300;
  int files = 200000;
  std::string compiler = "cc";
  std::string bin = std::filesystem::path(argv[0]).parent_path().string();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--bin") == 0 && i + 1 < argc) {
      bin = argv[++i];
    } else if (std::strcmp(argv[i], "--cc") == 0 && i + 1 < argc) {
      compiler = argv[++i];
    } else if (std::strcmp(argv[i], "--files") == 0 && i + 1 < argc) {
      files = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: %s [--runs N] [--bin DIR] [--cc COMPILER] [--files N]\n",
                   argv[0]);
      return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
    }
  }
  if (bin.empty()) {
    bin = ".";
  }
  // Two nodes, a caller on node 1, each with its activity file; the big board has its
  // many other files beside the same on-line list.
  const tav::bench::BenchBoard small(tav::bench::BoardShape{2, 2000});
  const tav::bench::BenchBoard big(tav::bench::BoardShape{2, 2000, false, 4096, 65536, files});
  const std::string board = small.dir();
  const std::string floor = build_floor(compiler, board);
  if (floor.empty()) {
    std::fprintf(stderr, "cannot compile the floor program with %s\n", compiler.c_str());
    return 1;
  }
  const std::string many = std::to_string(files) + " files";
  const std::string floor_many = "floor, " + many;
  const std::string tavset_many = "tavset, " + many;
  std::vector<Subject> subjects = {
      {"floor, one line", {floor, board + "USERDOES.1", "Reading the news\r\n"}, {}},
      {"tavset",
       {bin + "/tavset", "--system-dir", board, "--node", "1", "Reading", "the", "news"},
       {}},
      {"floor, two lines", {floor, board + "USERDOES.2", "Reading the news\r\nAnn Other\r\n"}, {}},
      {"tavfake", {bin + "/tavfake", "2", "Ann Other", "Reading", "the", "news"}, {}},
      {floor_many.c_str(), {floor, big.dir() + "USERDOES.1", "Reading the news\r\n"}, {}},
      {tavset_many.c_str(),
       {bin + "/tavset", "--system-dir", big.dir(), "--node", "1", "Reading", "the", "news"},
       {}},
  };
  // In turn, so that a change of the machine's load falls on all of them alike.
  for (int run = 0; run < runs; ++run) {
    for (Subject& subject : subjects) {
      const double us = run_us(subject.arguments, board);
      if (us < 0) {
        std::fprintf(stderr, "%s failed\n", subject.name);
        return 1;
      }
      subject.times.push_back(us);
    }
  }

  std::printf("%d runs each, median wall time of one run (process start to exit):\n", runs);
  for (std::size_t i = 0; i < subjects.size(); i += 2) {
    const double floor_us = median(subjects[i].times);
    const double program_us = median(subjects[i + 1].times);
    std::printf("  %-22s %8.0f us\n  %-22s %8.0f us   ratio %.2f\n", subjects[i].name, floor_us,
                subjects[i + 1].name, program_us, program_us / floor_us);
  }
  return 0;
}
