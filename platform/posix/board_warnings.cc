#include "platform/posix/board_warnings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/board_files.h"
#include "monitor/settings.h"
#include "platform/posix/posix_files.h"

namespace tav::posix {
namespace {

/// Why the file `path` cannot be read, as the reader would meet it; empty when it can.
/// Only a regular file is opened: opening a device may act on it.
std::string why_unreadable(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return std::strerror(errno);
  }
  if (!S_ISREG(status.st_mode)) {
    return "not a regular file";
  }
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    return std::strerror(errno);
  }
  ::close(file);
  return {};
}

}  // namespace

std::vector<std::string> board_warnings(const HostValues& values) {
  std::vector<std::string> warnings;
  const std::string system_dir(values.system_dir.view());
  const std::string online_list = find_ignoring_case(system_dir + std::string(kOnlineListName));
  if (online_list.empty()) {
    warnings.push_back("no " + std::string(kOnlineListName) + " in " + system_dir +
                       ": every node shows as free");
  } else if (const std::string why = why_unreadable(online_list); !why.empty()) {
    warnings.push_back("cannot read " + online_list + " (" + why + "): every node shows as free");
  }
  const std::string settings =
      find_ignoring_case(std::string(values.config_dir.view()) + std::string(kSettingsFileName));
  if (!settings.empty()) {
    if (const std::string why = why_unreadable(settings); !why.empty()) {
      warnings.push_back("cannot read " + settings + " (" + why + "): the defaults stand");
    }
  }
  return warnings;
}

void warn_about_board(const char* program, const HostValues& values) {
  for (const std::string& warning : board_warnings(values)) {
    std::fprintf(stderr, "%s: warning: %s\n", program, warning.c_str());
  }
}

}  // namespace tav::posix
