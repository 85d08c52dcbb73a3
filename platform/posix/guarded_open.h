// Opening a file for reading where other users may share a directory of its path,
// without being led by a name one of them planted. A board directory is often writable
// by several accounts; a link there to /etc/shadow, or a directory of theirs in place
// of a log's directory, would otherwise have a reader running as root (or as anyone
// else) serve that file as the board's texts.
//
// The rule: a directory that users other than its owner may write (group- or
// world-writable, sticky or not) may hold names any of them put there, so in such a
// directory
//   - a symbolic link is followed, and a directory entered, only when it belongs to
//     the reader or to the directory's owner (the kernel's rule for links in sticky
//     directories, here for every shared one, for every directory of the path and at
//     each link of a chain);
//   - the settings file (tavlix.ini in any letter case), whose lines name the files
//     read, is read only when it belongs to the reader or to the directory's owner
//     and has a single link;
//   - any other file with more than one hard link, whose owner need not be the one who
//     put the name there, is read only when it belongs to the reader or to the
//     directory's owner and everyone may read it anyway.
// A name that fails the rule counts as a file that cannot be opened. Each name is
// opened relative to the directory it was judged in, and judged through a descriptor
// of its own, so nothing can be swapped between the check and the open.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>

namespace tav::posix {

/// What the rule refused; none when a failed open met no refusal.
enum class Refusal : std::uint8_t { none, link, directory, settings_owner, hard_links };

struct GuardedOpen {
  /// The open descriptor (read-only, close-on-exec, non-blocking); -1 when it failed.
  int descriptor = -1;
  /// The size of the file opened, as it was at the open.
  off_t size = 0;
  /// The errno of a failed open: ENOENT for a missing file, EACCES for a file the
  /// reader may not read or one the rule refused, EINVAL for what is not a regular file.
  int error = 0;
  bool not_regular_file = false;
  Refusal refusal = Refusal::none;
  /// The name the rule refused, as a path from where the walk began, its owner and
  /// (for a file) its count of links.
  std::string planted;
  uid_t planted_by = 0;
  nlink_t links = 0;
};

/// Opens `path` for reading under the rule above. Only a regular file opens (a FIFO
/// or a device could block a read or act on the open), and no open ever waits.
GuardedOpen open_guarded(const std::string& path);

/// Why `open`, an open of `path`, failed, for a sysop: the error's text, or what the
/// rule refused and whose it is.
std::string why_not_opened(const std::string& path, const GuardedOpen& open);

/// A directory a walk reached and judged: its descriptor (O_PATH), whether users other
/// than its owner may write it, its owner, and its path as the walk spelled it (for
/// messages; ends in "/", empty for the current directory).
struct ReachedDirectory {
  int descriptor = -1;
  bool shared = false;
  uid_t owner = 0;
  std::string shown;
};

/// Opens under the rule as open_guarded does, and keeps each directory it reached
/// (judged, and held by a descriptor) for the later opens of the same read of the
/// board, so that a refresh walks each directory's path once, not once per file.
class WalkedDirectories {
 public:
  WalkedDirectories() = default;
  WalkedDirectories(const WalkedDirectories&) = delete;
  WalkedDirectories& operator=(const WalkedDirectories&) = delete;
  ~WalkedDirectories() { forget(); }

  /// Opens `path` as open_guarded() does, through the directory kept for its
  /// directory part while a read goes on (walked and kept at its first open).
  GuardedOpen open(const std::string& path);
  /// A new read of the board begins: the directories kept are let go (they may have
  /// changed since), and from now on each is kept until the next read begins.
  void begin_read();

 private:
  /// A directory part walked: where it led (no descriptor when the walk failed), or why
  /// it failed.
  struct Kept {
    ReachedDirectory reached;
    GuardedOpen failure;
  };
  void forget();

  std::map<std::string, Kept, std::less<>> kept_;
  bool keeping_ = false;
};

}  // namespace tav::posix
