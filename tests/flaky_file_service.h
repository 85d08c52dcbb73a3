// A file service for the writers' tests: it passes everything to a real one, but the
// first so many replacements cannot be started (as when another program holds the
// file), and writes or commits can be made to fail (a full disk). It counts the
// attempts, so a test can tell how often a writer tried.
#pragma once

#include "core/file_service.h"

namespace tav {

class FlakyFileService : public FileService {
 public:
  /// Every replacement fails to start.
  static constexpr int kAlways = -1;

  explicit FlakyFileService(FileService& real) : real_(real) {}

  int failing_opens = 0;  ///< replacements that fail to start first; kAlways for all
  bool failing_writes = false;
  bool failing_commits = false;
  int replacements_begun = 0;  ///< every call of begin_replacement, failed or not

  FileHandle open_read(const char* path) override { return real_.open_read(path); }
  FilePosition size(FileHandle file) override { return real_.size(file); }
  int read_at(FileHandle file, FilePosition position, char* buffer, int size) override {
    return real_.read_at(file, position, buffer, size);
  }
  void close(FileHandle file) override { real_.close(file); }

  FileHandle begin_replacement(const char* path) override {
    ++replacements_begun;
    if (failing_opens == kAlways || replacements_begun <= failing_opens) {
      return kNoFile;
    }
    return real_.begin_replacement(path);
  }
  bool write(FileHandle file, const char* data, int size) override {
    if (failing_writes) {
      // Half of it reaches the disk before the failure, as with a full disk.
      real_.write(file, data, size / 2);
      return false;
    }
    return real_.write(file, data, size);
  }
  bool commit_replacement(FileHandle file) override {
    if (failing_commits) {
      real_.abandon_replacement(file);
      return false;
    }
    return real_.commit_replacement(file);
  }
  void abandon_replacement(FileHandle file) override { real_.abandon_replacement(file); }

 private:
  FileService& real_;
};

}  // namespace tav
