// A file service for the writers' tests: it passes everything to a real one, but the
// first so many replacements cannot be started (as when another program holds the
// file, kHeldReason), and writes or commits can be made to fail (a full disk). It
// counts the attempts, so a test can tell how often a writer tried.
#pragma once

#include "tests/support/forwarding_file_service.h"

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

  /// The reason of an injected failure.
  static constexpr std::string_view kHeldReason = "held by another program";

  FileHandle begin_replacement(const char* path) override {
    ++replacements_begun;
    injected_failure_ = failing_opens == kAlways || replacements_begun <= failing_opens;
    if (injected_failure_) {
      return kNoFile;
    }
    return ForwardingFileService::begin_replacement(path);
  }
  FileFailure last_failure() const override {
    return injected_failure_ ? FileFailure{false, kHeldReason}
                             : ForwardingFileService::last_failure();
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

 private:
  bool injected_failure_ = false;  ///< the last begin_replacement failed as asked
};

}  // namespace tav
