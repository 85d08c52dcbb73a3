// The byte-level file primitives the core needs, as an interface: the platform gives
// the real ones (POSIX descriptors, DOS INT 21h handles), tests may give faulty ones.
// DOS text semantics live in the core on top of this (core/text_file.h).
#pragma once

#include <cstdint>

namespace tav {

/// A platform's handle for an open file; kNoFile when an open failed.
using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

enum class SeekFrom { start, end };

class FileService {
 public:
  virtual ~FileService() = default;

  /// Opens `path` for reading. Its file name is looked up by its exact spelling first,
  /// then ignoring letter case in its directory (a DOS program may have written
  /// ONLINE.PRO or online.pro). kNoFile when there is no such readable file.
  virtual FileHandle open_read(const char* path) = 0;

  /// Reads up to `size` bytes into `buffer`: the count read, 0 at the end, -1 on error.
  virtual int read(FileHandle file, char* buffer, int size) = 0;

  /// Moves to `offset` bytes from the start or the end; the new position from the
  /// start, or -1 when the move failed (for instance before the start of the file).
  virtual std::int32_t seek(FileHandle file, std::int32_t offset, SeekFrom from) = 0;

  virtual void close(FileHandle file) = 0;

  /// Starts replacing the file `path` whole. An existing file of that name in any
  /// letter case is the one replaced; otherwise the name is made in upper case. Where
  /// the platform can, nobody sees the new content before commit_replacement, and a
  /// reader never sees a part of it. kNoFile when the replacement cannot be started.
  virtual FileHandle begin_replacement(const char* path) = 0;

  /// Writes `size` bytes to a replacement; false when not all of them were written.
  virtual bool write(FileHandle file, const char* data, int size) = 0;

  /// Ends a replacement and puts its content in place of the old file; false when
  /// that failed, in which case the old file is left as it was where the platform can.
  virtual bool commit_replacement(FileHandle file) = 0;

  /// Ends a replacement without putting it in place.
  virtual void abandon_replacement(FileHandle file) = 0;
};

}  // namespace tav
