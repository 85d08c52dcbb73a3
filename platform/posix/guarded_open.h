// Opening a file for reading in a directory that other users may share, without being
// led by a link one of them planted. A board directory is often writable by several
// accounts; a link there to /etc/shadow would otherwise have a reader running as root
// (or as anyone else) serve that file as the board's texts.
//
// The rule, as the kernel's for links in shared sticky directories: a symbolic link is
// followed only when it belongs to the reading user or to the owner of the directory
// it lies in, or when nobody but that owner may write the directory (then nobody else
// can have put it there). A link that fails the rule counts as a file that cannot be
// opened. The rule holds at each link of a chain; the directories of the path are
// taken as given. The link is pinned by a descriptor while it is judged and read, so
// it cannot be swapped between the check and the open.
#pragma once

#include <sys/types.h>

#include <string>

namespace tav::posix {

struct GuardedOpen {
  /// The open descriptor (read-only, close-on-exec, non-blocking); -1 when it failed.
  int descriptor = -1;
  /// The size of the file opened, as it was at the open.
  off_t size = 0;
  /// The errno of a failed open: ENOENT for a missing file, EACCES for a file the
  /// reader may not read or a planted link, EINVAL for what is not a regular file.
  int error = 0;
  bool not_regular_file = false;
  /// A failed open's link that the rule refused (empty: none), and its owner.
  std::string planted_link;
  uid_t planted_by = 0;
};

/// Opens `path` for reading under the rule above. Only a regular file opens (a FIFO
/// or a device could block a read or act on the open), and no open ever waits.
GuardedOpen open_guarded(const std::string& path);

/// Why `open`, an open of `path`, failed, for a sysop: the error's text, or the
/// planted link and its owner.
std::string why_not_opened(const std::string& path, const GuardedOpen& open);

}  // namespace tav::posix
