// The byte-level file primitives the core needs, as an interface: the platform gives
// the real ones (POSIX descriptors, DOS INT 21h handles), tests may give faulty ones.
// DOS text semantics live in the core on top of this (core/text_file.h).
#pragma once

#include <cstdint>
#include <string_view>

namespace tav {

/// A platform's handle for an open file; kNoFile when an open failed.
using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

/// A byte position in a file. 64 bits wide, so that a log of any size on POSIX is read
/// from its tail; DOS files end below 2 GiB and its layer refuses positions beyond.
using FilePosition = std::int64_t;

/// What a service can tell of the last of its calls that failed.
struct FileFailure {
  bool not_found = false;   ///< the file, or a directory on its path, does not exist
  std::string_view reason;  ///< in the platform's words; empty when it cannot say
  /// The call may work at the next try (no descriptor or memory left, an I/O error):
  /// a file that failed to open so may well be there, and its last known content
  /// still holds. A missing file, or one this reader may not read, is no such fault.
  bool passing = false;
};

class FileService {
 public:
  virtual ~FileService() = default;

  /// Opens `path` for reading. Its file name is looked up by its exact spelling first,
  /// then ignoring letter case in its directory (a DOS program may have written
  /// ONLINE.PRO or online.pro). Only a regular file opens: a FIFO, a device or a
  /// directory under a board file's name could block a read or never end, so it
  /// counts as a file that cannot be opened. kNoFile when there is no such readable
  /// regular file. The open itself never waits.
  virtual FileHandle open_read(const char* path) = 0;

  /// The size in bytes of an open file, as it was when it was opened.
  virtual FilePosition size(FileHandle file) = 0;

  /// Reads up to `size` bytes from `position` on into `buffer`, leaving no position
  /// behind (pread): the count read, 0 at or past the end, -1 on error or for a
  /// position the platform cannot reach. A regular file gives fewer bytes than asked
  /// only at its end.
  virtual int read_at(FileHandle file, FilePosition position, char* buffer, int size) = 0;

  virtual void close(FileHandle file) = 0;

  /// A new read of the board begins (one refresh). A service that remembers what it
  /// found in a directory (the names to look a letter case up in) looks at each
  /// directory again at most once in a read, however many files of it are missing.
  virtual void begin_board_read() {}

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

  /// Why the last call that failed (an open, a write, a commit) did so, for a message
  /// that names the reason; valid until the next call. A service that keeps no reason
  /// gives an empty one.
  virtual FileFailure last_failure() const { return {}; }
};

}  // namespace tav
