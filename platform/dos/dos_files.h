// The file service on DOS, over the INT 21h handle calls. DOS finds a name in any
// letter case by itself. A file name longer than 8.3 is never opened nor made, as DOS
// would cut it to another file's name (USERDOES.1000 to node 100's USERDOES.100).
// DOS cannot rename over an existing file, so a replacement keeps the old content in
// place while the new one is gathered, then writes the new content over it in one
// call and cuts the file at its end: the window in which a reader could see a mix is
// that single write.
#pragma once

#include <cstdint>

#include "core/file_service.h"

namespace tav::dos {

class DosFileService : public FileService {
 public:
  /// Opens a file, never a device (CON, NUL, AUX ...: DOS opens those under any
  /// directory and a read of CON waits for the keyboard).
  FileHandle open_read(const char* path) override;
  FilePosition size(FileHandle file) override;
  /// Moves to `position` (32 bits, as DOS counts) and reads there.
  int read_at(FileHandle file, FilePosition position, char* buffer, int size) override;
  void close(FileHandle file) override;

  /// Opens the existing file for writing without changing it, or creates it; one
  /// replacement at a time (a second one is refused while the first is open).
  FileHandle begin_replacement(const char* path) override;
  /// Gathers `size` bytes for the replacement; false when they do not fit its room.
  bool write(FileHandle file, const char* data, int size) override;
  /// Writes the gathered bytes over the file from its start, cuts it behind them and
  /// closes it.
  bool commit_replacement(FileHandle file) override;
  /// Closes the file unchanged (a file the replacement created stays empty).
  void abandon_replacement(FileHandle file) override;
  /// The meaning of the DOS error code of the last failed call.
  FileFailure last_failure() const override;

  /// Room for the content of one replacement: an activity file needs under 200 bytes.
  static constexpr int kReplacementRoom = 1024;

 private:
  /// Keeps `code` (a DOS error code, or one of this layer's) as the last failure's;
  /// `result` is what the failed call gives.
  template <typename Result>
  Result failed(Result result, std::uint16_t code) {
    last_error_ = code;
    return result;
  }

  FileHandle replacement_ = kNoFile;
  std::uint16_t last_error_ = 0;
  char content_[kReplacementRoom] = {};
  int content_size_ = 0;
  bool overflowed_ = false;
};

}  // namespace tav::dos
