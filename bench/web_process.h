// The real tavweb as the benches run it: a process of its own, started beside the
// bench (or from a given path, for today's build), listening on a loopback port it
// chooses and names on its first line, and measured only from outside (/proc).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace tav::bench {

struct WebServer {
  pid_t pid = -1;
  int port = 0;
};

/// Starts `tavweb` on the board in `board` with --listen 127.0.0.1:0 and `options`;
/// its process and port, once it serves. A tavweb that does not start ends the bench.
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
  WebServer server;
  if (::posix_spawn(&server.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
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
