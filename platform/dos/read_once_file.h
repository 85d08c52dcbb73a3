// The settings file read once on DOS. The monitor's start-up looks some 320 keys up
// in TAVLIX.INI, one open each; here the first open of a file reads it (up to
// kConfigReadLimit bytes) into the 64 KB segment above the program's own, and every
// later open of that path reads from there without a DOS call. The .COM's own segment
// has no room for the file beside the monitor's stack. Any other path, and every path
// when DOS gave the program less than that second segment, is read from the disk.
#pragma once

#include <cstdint>

#include "core/read_only_file_service.h"
#include "core/text.h"
#include "platform/dos/dos_files.h"

namespace tav::dos {

class ReadOnceFile : public ReadOnlyFileService {
 public:
  explicit ReadOnceFile(DosFileService& disk) : disk_(disk) {}

  FileHandle open_read(const char* path) override;
  FilePosition size(FileHandle file) override;
  int read_at(FileHandle file, FilePosition position, char* buffer, int size) override;
  void close(FileHandle file) override;

 private:
  /// Reads `path` into the far segment; false when there is no such segment or the
  /// path is too long to be kept.
  bool take_in(const char* path);

  DosFileService& disk_;
  /// The path read in; empty until the first open.
  Text<128> path_;
  /// Whether that path opened at all: a file that could not be opened stays so.
  bool opened_ = false;
  std::uint32_t size_ = 0;
};

}  // namespace tav::dos
