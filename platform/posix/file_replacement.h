// Replacing one file whole on POSIX, the way a plain DOS program's "wt" open would be
// allowed to, and keeping what the file is: its owner, group and mode.
//
// When the file exists, this user must be able to open it for writing; if not, the
// replacement is refused, as on DOS, whatever the directory allows. Then one of two
// ways is taken:
//
//   atomic    a temporary file in the same directory, renamed over the old one: a
//             reader sees the old content or the new, never a part. Taken when the
//             name is free, holds a symlink (replaced by a regular file of the default
//             mode, the link never followed), or holds a regular file with a single
//             link that the temporary can match exactly: the same owner and group
//             (root restores them; another user only replaces a file they own, in a
//             group they may give it) and the same permission bits, checked on the
//             temporary after they were set.
//   in place  the old file opened for writing, the whole content written over it in
//             one call and the file cut behind it, as the DOS writer does. Taken for an
//             existing file whenever the atomic way would change what it is: a file
//             of another owner, a group or mode the temporary cannot take (a FAT or
//             SMB mount whose chmod and chown fail with ENOSYS, EPERM or ENOTSUP, or
//             silently do nothing), more than one link, or a directory in which no new
//             file can be made. So a file this user may write is written, never
//             refused.
//
// No written file keeps a setuid, setgid or sticky bit. The temporary takes a name by
// the writers' rule of core/writer_temporaries.h (one of eight slots, made only where
// the name is free), and the next writer of the file removes one a dead writer left,
// looking at the slots' names alone: a write costs the same in a directory of ten
// files or of 200,000.
#pragma once

#include <string>

namespace tav::posix {

class FileReplacement {
 public:
  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  /// Abandons a replacement that was neither committed nor abandoned.
  ~FileReplacement();

  /// Starts replacing the file `name` in `directory` (empty, or ending in "/"): the
  /// exact name on disk, or the name to make. False when this attempt cannot be made,
  /// with nothing changed on disk.
  bool begin(const std::string& directory, const std::string& name);

  /// The descriptor the replacement writes to, unique while it is open.
  int descriptor() const { return descriptor_; }

  /// Writes `size` bytes of the new content; false when not all of them were taken.
  bool write(const char* data, int size);
  /// Puts the new content in place; false when that failed. A failed atomic commit
  /// leaves the old file as it was.
  bool commit();
  /// Ends without touching the file.
  void abandon();

 private:
  enum class Start { started, failed, renamed_over_meanwhile };
  /// One look at the name and the start of the way it asks for.
  Start start_once();
  /// Makes the temporary; false when the directory takes no new file.
  bool make_temporary();
  /// Removes the temporary made for an atomic replacement.
  void drop_temporary();

  enum class Way { atomic, in_place };

  std::string directory_;
  std::string name_;
  std::string target_;
  std::string temporary_;  ///< empty on the in-place way
  int descriptor_ = -1;    ///< the temporary's, or the old file's on the in-place way
  Way way_ = Way::atomic;
  std::string content_;  ///< gathered for the one write of the in-place way
  bool failed_ = false;
};

}  // namespace tav::posix
