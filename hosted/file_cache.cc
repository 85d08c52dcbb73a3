/*
 * Loads a file through the real service when its path is first opened, then answers sizes and
 * reads from the stored bytes. A handle is a number mapped to that content, so several open
 * handles can share one copy. Closing drops the handle alone; the content stays for later opens.
 */
#include "hosted/file_cache.h"

#include <algorithm>

namespace tav {

const FileCache::Content& FileCache::content_of(const std::string& path) {
  const auto known = contents_.find(path);
  if (known != contents_.end()) {
    return known->second;
  }
  // The entry is made before the open is tried, so a failure is remembered too. std::map keeps its
  // elements in place as paths are added, which the pointers in open_ rely on.
  Content& content = contents_[path];
  const FileHandle file = real_.open_read(path.c_str());
  if (file == kNoFile) {
    return content;
  }
  content.opened = true;
  char block[4096];
  while (FilePosition(content.bytes.size()) < byte_limit_) {
    const FilePosition left = byte_limit_ - FilePosition(content.bytes.size());
    // With a limit of 5000, a long file is read as 4096 and then 904 bytes.
    const int wanted = int(std::min<FilePosition>(left, sizeof block));
    const int count = real_.read_at(file, FilePosition(content.bytes.size()), block, wanted);
    if (count <= 0) {
      break;
    }
    content.bytes.append(block, std::size_t(count));
    if (count < wanted) {
      break;  // a short read of a regular file is its end
    }
  }
  real_.close(file);
  return content;
}

FileHandle FileCache::open_read(const char* path) {
  const Content& content = content_of(path);
  if (!content.opened) {
    return kNoFile;
  }
  const FileHandle file = next_handle_++;
  open_[file] = &content;
  return file;
}

FilePosition FileCache::size(FileHandle file) {
  const auto open = open_.find(file);
  return open == open_.end() ? 0 : FilePosition(open->second->bytes.size());
}

int FileCache::read_at(FileHandle file, FilePosition position, char* buffer, int size) {
  const auto open = open_.find(file);
  if (open == open_.end() || position < 0 || size < 0) {
    return -1;
  }
  const std::string& bytes = open->second->bytes;
  // Checked first so that the unsigned subtraction below cannot wrap.
  if (std::size_t(position) >= bytes.size()) {
    return 0;
  }
  const std::size_t count = std::min(bytes.size() - std::size_t(position), std::size_t(size));
  bytes.copy(buffer, count, std::size_t(position));
  return int(count);
}

void FileCache::close(FileHandle file) {
  open_.erase(file);
}

}  // namespace tav
