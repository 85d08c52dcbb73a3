// A file service that reads each file whole (up to a byte limit) at its first open
// and serves every later open of the same path from memory, without a system call;
// a file that could not be opened stays unopenable. It is for the settings file, so
// that a run opens tavlix.ini once, however many of its parts read the settings.
#pragma once

#include <map>
#include <string>

#include "core/read_only_file_service.h"

namespace tav {

class FileCache : public ReadOnlyFileService {
 public:
  /// Reads through `real`, at most `byte_limit` bytes of each file.
  FileCache(FileService& real, FilePosition byte_limit) : real_(real), byte_limit_(byte_limit) {}

  FileHandle open_read(const char* path) override;
  FilePosition size(FileHandle file) override;
  int read_at(FileHandle file, FilePosition position, char* buffer, int size) override;
  void close(FileHandle file) override;

 private:
  struct Content {
    bool opened = false;
    std::string bytes;
  };
  /// The content read from `path` at its first open.
  const Content& content_of(const std::string& path);

  FileService& real_;
  FilePosition byte_limit_;
  std::map<std::string, Content> contents_;
  std::map<FileHandle, const Content*> open_;
  FileHandle next_handle_ = 1;
};

}  // namespace tav
