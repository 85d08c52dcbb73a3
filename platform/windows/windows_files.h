// The file service on Windows. Every file is opened with read, write and delete
// sharing, so the monitor never stands in the way of a BBS node, a DOS box or a
// writer replacing a file it reads. Only files on a disk open: a board name that is a
// device (CON, NUL, COM1), a pipe or a directory counts as a file that cannot be
// opened. Reads are positional (an offset given with each ReadFile). Names are UTF-8
// where well formed, CP437 otherwise (wide_text.h), and may be longer than MAX_PATH.
// The file system finds a name in any letter case itself; a replaced file keeps the
// case it has on disk (see file_replacement.h for how it is replaced).
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "core/file_service.h"
#include "platform/windows/file_replacement.h"

namespace tav::windows {

/// Keeps its open files and replacements in tables, so one service serves one thread
/// at a time.
class WindowsFileService : public FileService {
 public:
  WindowsFileService() = default;
  WindowsFileService(const WindowsFileService&) = delete;
  WindowsFileService& operator=(const WindowsFileService&) = delete;
  /// Closes what is still open and abandons what is still being replaced.
  ~WindowsFileService() override;

  FileHandle open_read(const char* path) override;
  FilePosition size(FileHandle file) override;
  int read_at(FileHandle file, FilePosition position, char* buffer, int size) override;
  void close(FileHandle file) override;

  FileHandle begin_replacement(const char* path) override;
  bool write(FileHandle file, const char* data, int size) override;
  bool commit_replacement(FileHandle file) override;
  void abandon_replacement(FileHandle file) override;
  /// The system's message for the error code of the last failed call.
  FileFailure last_failure() const override;

 private:
  /// Keeps GetLastError() as the reason of a failed call; `result` is what it gives.
  template <typename Result>
  Result failed(Result result) {
    last_error_ = ::GetLastError();
    return result;
  }

  struct OpenFile {
    void* handle;
    FilePosition size;
  };
  unsigned long last_error_ = 0;
  mutable std::string reason_;  ///< the text last_failure gave
  FileHandle next_handle_ = 1;
  std::map<FileHandle, OpenFile> open_;
  std::map<FileHandle, std::unique_ptr<FileReplacement>> replacements_;
};

}  // namespace tav::windows
