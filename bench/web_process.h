// The programs the benches start as processes of their own, and the real tavweb
// among them: started beside the bench (or from a given path, for today's build),
// listening on a loopback port it chooses and names on its first line, and measured
// only from outside (/proc).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace tav::bench {

/// Starts `words` as a process, its output thrown away; its process. One that cannot
/// be started ends the bench.
inline pid_t spawn(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& word : words) {
    argv.push_back(const_cast<char*>(word.c_str()));
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

/// tavsim's demo board at `rate` events a second, in a temporary room of its own; the
/// simulator ended and the room removed with it.
class DemoBoard {
 public:
  DemoBoard(const std::string& bin, int rate) {
    room_ = (std::filesystem::temp_directory_path() / "tavbench-XXXXXX").string();
    if (::mkdtemp(room_.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    dir_ = room_ + "/board/";
    simulator_ = spawn({bin + "/tavsim", "--board", dir_, "--rate", std::to_string(rate)});
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the board made
  }
  ~DemoBoard() {
    ::kill(simulator_, SIGTERM);
    ::waitpid(simulator_, nullptr, 0);
    std::error_code ignored;
    std::filesystem::remove_all(room_, ignored);
  }
  DemoBoard(const DemoBoard&) = delete;
  DemoBoard& operator=(const DemoBoard&) = delete;

  /// The board's directory, ending in "/".
  const std::string& dir() const { return dir_; }

 private:
  std::string room_;
  std::string dir_;
  pid_t simulator_ = -1;
};

struct WebServer {
  pid_t pid = -1;
  int port = 0;
};

/// Starts `tavweb` on the board in `board` with --listen 127.0.0.1:0 and `options`;
/// its process and port, once it serves. A tavweb that does not start ends the bench.
/// Its record of calls is kept under `board` (XDG_STATE_HOME), so that a bench never
/// writes into the user's own record, and two servers measured side by side each keep
/// one rather than the second only reading the first's.
inline WebServer start_tavweb(const std::string& tavweb, const std::string& board,
                              const std::vector<std::string>& options = {}) {
  int out[2];
  if (::pipe(out) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> words = {tavweb, "--system-dir", board, "--listen", "127.0.0.1:0"};
  words.insert(words.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  std::string state_home = "XDG_STATE_HOME=" + board + "/state";
  std::vector<char*> envp = {state_home.data()};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::string_view(*entry).starts_with("XDG_STATE_HOME=")) {
      continue;
    }
    envp.push_back(*entry);
  }
  envp.push_back(nullptr);
  WebServer server;
  if (::posix_spawn(&server.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
    std::fprintf(stderr, "cannot start %s\n", tavweb.c_str());
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  // "tavweb: serving the board at http://127.0.0.1:PORT/"; nothing after it is read.
  std::string said;
  char byte;
  while (said.find("/\n") == std::string::npos && ::read(out[0], &byte, 1) == 1) {
    said += byte;
  }
  ::close(out[0]);
  const std::size_t at = said.find("127.0.0.1:");
  server.port = at == std::string::npos ? 0 : std::atoi(said.c_str() + at + 10);
  if (server.port == 0) {
    std::fprintf(stderr, "%s did not start: %s\n", tavweb.c_str(), said.c_str());
    std::exit(1);
  }
  return server;
}

inline void stop_tavweb(const WebServer& server) {
  ::kill(server.pid, SIGTERM);
  ::waitpid(server.pid, nullptr, 0);
}

}  // namespace tav::bench
