#include "platform/posix/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "core/text.h"

namespace tav {
namespace {

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string upper_case(std::string text) {
  for (char& c : text) {
    c = ascii_upper(c);
  }
  return text;
}

/// Makes a new empty file in `directory` under a name nobody else uses, into `path`,
/// with the permission bits any new file gets there (0666 less the umask); its
/// descriptor, or -1. The process's umask is never changed to learn it, as that would
/// race with another thread making a file.
int create_temporary(const std::string& directory, std::string& path) {
  static std::atomic<unsigned> counter{0};
  for (int tries = 0; tries < 100; ++tries) {
    path = directory + ".tav-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) {
      return fd;  // EEXIST: a crashed run of a process with this id left the name
    }
  }
  return -1;
}

}  // namespace

std::string find_ignoring_case(const std::string& path) {
  struct stat status;
  if (::lstat(path.c_str(), &status) == 0) {
    return path;
  }
  const std::string directory = directory_of(path);
  const std::string name = name_of(path);
  DIR* entries = ::opendir(directory.empty() ? "." : directory.c_str());
  if (entries == nullptr) {
    return {};
  }
  std::string found;
  while (const dirent* entry = ::readdir(entries)) {
    if (equals_ignoring_case(entry->d_name, name)) {
      found = directory + entry->d_name;
      break;
    }
  }
  ::closedir(entries);
  return found;
}

PosixFileService::~PosixFileService() {
  while (!replacements_.empty()) {
    abandon_replacement(replacements_.begin()->first);
  }
}

FileHandle PosixFileService::open_read(const char* path) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) {
    const std::string found = find_ignoring_case(path);
    if (found.empty()) {
      return kNoFile;
    }
    fd = ::open(found.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  }
  return fd < 0 ? kNoFile : fd;
}

int PosixFileService::read(FileHandle file, char* buffer, int size) {
  for (;;) {
    const ssize_t count = ::read(file, buffer, std::size_t(size));
    if (count >= 0 || errno != EINTR) {
      return int(count);
    }
  }
}

std::int32_t PosixFileService::seek(FileHandle file, std::int32_t offset, SeekFrom from) {
  const off_t position = ::lseek(file, offset, from == SeekFrom::end ? SEEK_END : SEEK_SET);
  if (position < 0 || position > INT32_MAX) {
    return -1;
  }
  return std::int32_t(position);
}

void PosixFileService::close(FileHandle file) {
  ::close(file);
}

FileHandle PosixFileService::begin_replacement(const char* path) {
  std::string target = find_ignoring_case(path);
  bool keeps_old_mode = false;
  struct stat status;
  if (target.empty()) {
    target = directory_of(path) + upper_case(name_of(path));
  } else if (::stat(target.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) {
      errno = EISDIR;
      return kNoFile;
    }
    keeps_old_mode = true;
  }
  std::string temporary;
  const int fd = create_temporary(directory_of(target), temporary);
  if (fd < 0) {
    return kNoFile;
  }
  // Without the old file's bits the board's other programs might no longer read it,
  // so a file that cannot have them is not used.
  if (keeps_old_mode && ::fchmod(fd, status.st_mode & 07777) != 0) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return kNoFile;
  }
  replacements_[fd] = Replacement{temporary, target};
  return fd;
}

bool PosixFileService::write(FileHandle file, const char* data, int size) {
  auto replacement = replacements_.find(file);
  while (size > 0) {
    const ssize_t count = ::write(file, data, std::size_t(size));
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      if (replacement != replacements_.end()) {
        replacement->second.failed = true;
      }
      return false;
    }
    data += count;
    size -= int(count);
  }
  return true;
}

bool PosixFileService::commit_replacement(FileHandle file) {
  auto replacement = replacements_.find(file);
  if (replacement == replacements_.end()) {
    return false;
  }
  const Replacement done = replacement->second;
  replacements_.erase(replacement);
  // Flushed before the rename, so that after a crash the name holds the old content
  // or the new, never an empty file.
  const bool written = !done.failed && ::fsync(file) == 0;
  const bool closed = ::close(file) == 0;
  if (!written || !closed || ::rename(done.temporary_path.c_str(), done.final_path.c_str()) != 0) {
    ::unlink(done.temporary_path.c_str());
    return false;
  }
  return true;
}

void PosixFileService::abandon_replacement(FileHandle file) {
  auto replacement = replacements_.find(file);
  if (replacement == replacements_.end()) {
    return;
  }
  ::close(file);
  ::unlink(replacement->second.temporary_path.c_str());
  replacements_.erase(replacement);
}

}  // namespace tav
