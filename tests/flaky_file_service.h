// A file service for the writers' tests: it passes everything to a real one, but the
// first so many replacements cannot be started (as when another program holds the
// file), and writes or commits can be made to fail (a full disk). It counts the
// attempts, so a test can tell how often a writer tried.
#pragma once

#include "tests/forwarding_file_service.h"

namespace tav {

class FlakyFileService : public ForwardingFileService {
 public:
  /// Every replacement fails to start.
  static constexpr int kAlways = -1;

  using ForwardingFileService::ForwardingFileService;

  int failing_opens = 0;  ///< replacements that fail to start first; kAlways for all
  bool failing_writes = false;
  bool failing_commits = false;
  int replacements_begun = 0;  ///< every call of begin_replacement, failed or not

  FileHandle begin_replacement(const char* path) override {
    ++replacements_begun;
    if (failing_opens == kAlways || replacements_begun <= failing_opens) {
      return kNoFile;
    }
    return ForwardingFileService::begin_replacement(path);
  }
  bool write(FileHandle file, const char* data, int size) override {
    if (failing_writes) {
      // Half of it reaches the disk before the failure, as with a full disk.
      ForwardingFileService::write(file, data, size / 2);
      return false;
    }
    return ForwardingFileService::write(file, data, size);
  }
  bool commit_replacement(FileHandle file) override {
    if (failing_commits) {
      ForwardingFileService::abandon_replacement(file);
      return false;
    }
    return ForwardingFileService::commit_replacement(file);
  }
};

}  // namespace tav
