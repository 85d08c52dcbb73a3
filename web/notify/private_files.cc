/*
 * Reads files with a size limit and judges their owner and mode, for the targets file and for the
 * secrets it refers to. Both kinds of file go through read_whole; secrets are held to stricter
 * terms, as a link or a file others may read is refused. Failures come back as text for the log
 * and not as exceptions.
 */
#include "web/notify/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tav::notify {
namespace {

constexpr std::size_t kSecretMost = 4096;

// Mode 0600 passes and 0640 does not; the owner must be the effective user.
bool only_ours(const struct stat& status) {
  return status.st_uid == ::geteuid() && (status.st_mode & (S_IRGRP | S_IROTH)) == 0;
}

/// Reads `path` (no link when `no_link`) whole, at most `most` bytes.
ReadFile read_whole(const std::string& path, std::size_t most, bool no_link) {
  ReadFile read;
  // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, and O_CLOEXEC keeps the
  // descriptor out of commands started later.
  const int fd =
      ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (no_link ? O_NOFOLLOW : 0));
  if (fd < 0) {
    read.fault = errno == ELOOP ? path + " is a symbolic link"
                                : "cannot read " + path + ": " + std::strerror(errno);
    return read;
  }
  struct stat status {};
  // Asks the open descriptor and not the path, so the checks and the reading concern the same file
  // even if the path is replaced meanwhile.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    read.fault = path + " is no regular file";
    return read;
  }
  read.is_private = only_ours(status);
  std::string text;
  char buffer[4096];
  ssize_t got = 0;
  // Stops soon after the limit is passed, so a huge file is not read to its end, yet enough is
  // read to tell that it is too long.
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() <= most) {
    text.append(buffer, std::size_t(got));
  }
  // Saved first because close may change errno.
  const int error = errno;
  ::close(fd);
  if (got < 0) {
    read.fault = "cannot read " + path + ": " + std::strerror(error);
  } else if (text.size() > most) {
    read.fault = path + " is longer than " + std::to_string(most) + " bytes";
  } else {
    read.text = std::move(text);
  }
  return read;
}

}  // namespace

ReadFile read_file(const std::string& path, std::size_t most) {
  return read_whole(path, most, false);
}

SecretRead PrivateFiles::read_private_file(const std::string& path) {
  const ReadFile file = read_whole(path, kSecretMost, true);
  if (!file.text) {
    return {std::nullopt, file.fault};
  }
  if (!file.is_private) {
    return {std::nullopt, "others may read " + path + " (it must be yours, chmod 600)"};
  }
  // Without a newline, find gives npos and substr takes the whole text.
  std::string line = file.text->substr(0, file.text->find('\n'));
  const std::size_t first = line.find_first_not_of(" \t\r");
  const std::size_t last = line.find_last_not_of(" \t\r");
  // Only the first line counts: when it is blank, an address on the second is not found.
  if (first == std::string::npos) {
    return {std::nullopt, path + " holds no address on its first line"};
  }
  return {line.substr(first, last - first + 1), {}};
}

std::optional<std::string> PrivateFiles::environment(const std::string& name) {
  const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
  if (value == nullptr || *value == '\0') {
    return std::nullopt;
  }
  return std::string(value);
}

std::optional<std::string> PrivateFiles::command_fault(const std::string& path) {
  struct stat status {};
  // stat follows links, so a linked command is judged by the file it leads to.
  if (::stat(path.c_str(), &status) != 0) {
    return "no command " + path + ": " + std::strerror(errno);
  }
  // The file type is checked too, since directories usually carry execute permission.
  if (!S_ISREG(status.st_mode) || ::access(path.c_str(), X_OK) != 0) {
    return path + " is no command this user may run";
  }
  // Mode 0755 passes and 0775 does not.
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0 ||
      (status.st_uid != ::geteuid() && status.st_uid != 0)) {
    return "others may change " + path + " (it must be yours or root's, and chmod go-w)";
  }
  return std::nullopt;
}

}  // namespace tav::notify
