#include "platform/posix/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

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
  const std::string found = find_ignoring_case(path);
  const std::string directory = directory_of(path);
  const std::string name = found.empty() ? upper_case(name_of(path)) : name_of(found);
  auto replacement = std::make_unique<FileReplacement>();
  if (!replacement->begin(directory, name)) {
    return kNoFile;
  }
  const FileHandle file = replacement->descriptor();
  replacements_[file] = std::move(replacement);
  return file;
}

bool PosixFileService::write(FileHandle file, const char* data, int size) {
  const auto replacement = replacements_.find(file);
  return replacement != replacements_.end() && replacement->second->write(data, size);
}

bool PosixFileService::commit_replacement(FileHandle file) {
  const auto replacement = replacements_.find(file);
  if (replacement == replacements_.end()) {
    return false;
  }
  const bool committed = replacement->second->commit();
  replacements_.erase(replacement);
  return committed;
}

void PosixFileService::abandon_replacement(FileHandle file) {
  replacements_.erase(file);
}

}  // namespace tav
