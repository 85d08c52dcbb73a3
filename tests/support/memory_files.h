// A file service that keeps its files in memory, for the fault tests and the fuzz
// targets: files are byte strings under their paths, directories are names that
// exist without content, and faults can be switched on one by one (opens that fail, a
// disk that fills up, a commit that fails). Whatever a program did is visible in the
// public fields afterwards, so a test reads the result instead of the calls.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>

#include "core/file_service.h"

namespace tav {

class MemoryFileService : public FileService {
 public:
  /// Faults to inject; the defaults inject none.
  struct Faults {
    /// The next this many begin_replacement calls fail (-1: every one), as an open
    /// does on a missing or read-only directory.
    int failing_begins = 0;
    /// Bytes the disk takes over all replacements still open; -1 for no limit. A
    /// write past it writes nothing and fails, as on a full disk.
    long disk_room = -1;
    /// commit_replacement fails and leaves the old file, as a failed rename does.
    bool failing_commits = false;
    /// open_read fails for every path, as for files nobody may read.
    bool unreadable = false;
    /// open_read fails for every path for a reason that may pass, as when no
    /// descriptor is left.
    bool opens_pass = false;
  };

  std::map<std::string, std::string> files;  ///< path -> content
  /// Paths that are directories: like every file that is not a regular one they
  /// cannot be opened for reading, and they cannot be replaced.
  std::set<std::string> directories;
  Faults faults;

  int begins = 0;  ///< begin_replacement calls
  int open_handles() const { return int(readers_.size() + replacements_.size()); }

  FileHandle open_read(const char* path) override;
  FilePosition size(FileHandle file) override;
  int read_at(FileHandle file, FilePosition position, char* buffer, int size) override;
  void close(FileHandle file) override;

  FileHandle begin_replacement(const char* path) override;
  bool write(FileHandle file, const char* data, int size) override;
  bool commit_replacement(FileHandle file) override;
  void abandon_replacement(FileHandle file) override;
  /// Each fault with the reason POSIX gives for it.
  FileFailure last_failure() const override { return failure_; }

 private:
  struct Reader {
    std::string path;
    FilePosition size = 0;
  };
  struct Replacement {
    std::string path;
    std::string content;
  };

  /// The stored path that names `path`: itself, else one in the same directory whose
  /// file name equals it ignoring letter case; empty when there is none.
  std::string existing_name(const std::string& path) const;
  long bytes_pending() const;

  /// Sets the last failure; the result of the failed call.
  template <typename Result>
  Result fail(Result result, bool not_found, std::string_view reason, bool passing = false) {
    failure_ = {not_found, reason, passing};
    return result;
  }

  FileFailure failure_;
  FileHandle next_handle_ = 3;
  std::map<FileHandle, Reader> readers_;  ///< the files open for reading
  std::map<FileHandle, Replacement> replacements_;
};

}  // namespace tav
