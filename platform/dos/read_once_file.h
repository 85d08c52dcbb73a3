// The settings file read once on DOS. The monitor's start-up looks some 320 keys up
// in TAVLIX.INI, one open each; here the first open of a file reads it (up to
// kConfigReadLimit bytes) into the 64 KB segment above the program's own, and every
// later open of that path reads from there without a DOS call. The .COM's own segment
// has no room for the file beside the monitor's stack. Any other path, and every path
// when DOS gave the program less than that second segment, is read from the disk.
//
// At the first look-up the file is read through one time to note where each entry starts
// and a small hash of its key, so that a look-up reads only the lines whose key may
// be the one asked for, not the whole file each time (320 look-ups over the 154 lines
// of the starter file took 6 s at DOSBox's default speed). The index lies in the far
// segment around the file, three bytes an entry; a file that leaves no room for it is
// read whole at each look-up, as before.
#pragma once

#include <cstdint>
#include <string_view>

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

  /// As find_config_value (core/config_file.h) on this file service.
  bool find_config_value(const char* path, std::string_view key, TextSink value,
                         std::size_t max_length);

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
  /// Whether the file held was read through for its entries, whether they fitted in
  /// its segment (three bytes each: a hash of the key, and the file position), and how
  /// many there are.
  bool indexed_ = false;
  bool index_fits_ = true;
  std::uint16_t entries_ = 0;
};

}  // namespace tav::dos
