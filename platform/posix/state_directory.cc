/*
 * Works out the default history path from the environment and creates the directories above a
 * given file.
 */
#include "platform/posix/state_directory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tav::posix {

std::string default_history_path() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  if (state != nullptr && state[0] == '/') {
    base = state;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    base = std::string(home) + "/.local/state";
  } else {
    return {};
  }
  return base + "/tavlix/history.db";
}

bool make_parent_directories(const std::string& file, std::string& error) {
  // Starting at 1 skips the root's slash: "/a/b/c" makes "/a", then "/a/b", parents first, and
  // never "c" itself.
  for (std::size_t slash = file.find('/', 1); slash != std::string::npos;
       slash = file.find('/', slash + 1)) {
    const std::string directory = file.substr(0, slash);
    // A directory already there counts as made and keeps its mode.
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
      error = directory + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

}  // namespace tav::posix
