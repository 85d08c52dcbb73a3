// The file service on POSIX: descriptors read by position (pread), regular files only,
// no name followed or read that another user planted (see guarded_open.h), a
// case-insensitive fallback for names written by DOS programs (with the directory's
// listing kept while the directory is unchanged), and whole-file replacement that keeps what the
// file is (see file_replacement.h for when it is atomic and when the file is rewritten in place).
#pragma once

#include <cerrno>
#include <map>
#include <memory>
#include <string>

#include "core/file_service.h"
#include "platform/posix/directory_listings.h"
#include "platform/posix/file_replacement.h"
#include "platform/posix/guarded_open.h"

namespace tav::posix {

/// Keeps the sizes of its open files and the directory listings it made, so one
/// service serves one thread at a time.
class PosixFileService : public FileService {
 public:
  FileHandle open_read(const char* path) override;
  FilePosition size(FileHandle file) override;
  int read_at(FileHandle file, FilePosition position, char* buffer, int size) override;
  void close(FileHandle file) override;
  void begin_board_read() override {
    listings_.begin_read();
    walked_.begin_read();
  }

  FileHandle begin_replacement(const char* path) override;
  bool write(FileHandle file, const char* data, int size) override;
  bool commit_replacement(FileHandle file) override;
  void abandon_replacement(FileHandle file) override;
  /// The system's words for the errno of the last failed call, or what the rule of
  /// guarded_open.h refused.
  FileFailure last_failure() const override;

  /// The directory listings its case-insensitive lookups use, for a watch to keep.
  DirectoryListings& listings() { return listings_; }

 private:
  /// Keeps errno as the reason of a failed call; `result` is what the call gives.
  template <typename Result>
  Result failed(Result result) {
    last_error_ = errno != 0 ? errno : EIO;
    last_refusal_.clear();
    return result;
  }

  DirectoryListings listings_;
  WalkedDirectories walked_;
  int last_error_ = 0;
  std::string last_refusal_;  ///< why_not_opened of a refused open; empty for an error
  /// The size of each file open for reading, from the fstat that checked its kind.
  std::map<FileHandle, FilePosition> sizes_;
  /// The replacements begun and not yet ended; one left at the end is abandoned.
  std::map<FileHandle, std::unique_ptr<FileReplacement>> replacements_;
};

/// The path under which `path` exists: itself, else the entry of its directory whose
/// name equals its file name ignoring letter case; empty when there is none.
std::string find_ignoring_case(const std::string& path);

/// Opens `path` as the readers find it: by its exact name, and when that is missing,
/// no regular file or refused by the rule of guarded_open.h, by the first other
/// spelling of the name in its directory, in byte order, that opens. `found` gets the
/// path opened, or the one whose failure is given: the exact name's, unless no file
/// has that name.
GuardedOpen open_any_spelling(const std::string& path, DirectoryListings& listings,
                              WalkedDirectories& walked, std::string& found);

}  // namespace tav::posix
