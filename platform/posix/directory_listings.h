// Finding a board file whose name is in another letter case (DOS programs write
// ONLINE.PRO, USERDOES.3) without reading its directory at every refresh. A listing
// of a directory's names is used again:
//   - while a watch reports every change of the directory: it is then kept, and
//     brought up to date entry by entry from the watch's news, until the watch ends
//     (a listing the watch starts from is one that could be used again below);
//   - else while the directory is unchanged, by a test that holds on the file system
//     at hand: its modification time and its identity are the same, as
//     the file system itself gives them (a network client asks its server again
//     rather than trust the attributes it cached), and the listing was made once the
//     time's last change lay further back than the resolution of the file system's
//     times. Two changes within one tick of that clock leave the time as it was, so
//     a listing made within that tick may miss the second: on a local file system that
//     dates changes to fractions of a second, the tick is the kernel's (a few
//     milliseconds); with times in whole seconds (FAT keeps two) or on a network file
//     system, whose server dates them by its own clock, a few seconds are allowed;
//   - and in any case for the rest of the read of the board it was made in: however
//     many files are missing and however recently the directory changed, it is
//     listed at most once in a read (a refresh).
#pragma once

#include <ctime>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace tav::posix {

class DirectoryListings {
 public:
  /// The path of the entry in `path`'s directory whose name equals `path`'s file name
  /// ignoring letter case; empty when there is none or the directory cannot be read.
  /// When several names match, the first in byte order (TAVLIX.INI before tavlix.ini).
  std::string find_ignoring_case(const std::string& path);
  /// The paths of every entry in `path`'s directory whose name equals `path`'s file
  /// name ignoring letter case, `path` itself among them when it is there, in byte
  /// order.
  std::vector<std::string> spellings(const std::string& path);

  /// Every name in `directory` ("" for the current one, else ending in "/"), from the
  /// listing a lookup there would use (made once in a read, and kept as above); none
  /// when the directory cannot be read.
  std::vector<std::string> names_in(const std::string& directory);

  /// A new read of the board begins. Until the first call every lookup stands alone.
  void begin_read();

  /// From now on (`watched` true) every change of `directory` ("" for the current
  /// one, else ending in "/") is told through entry_added and entry_removed, until
  /// the watch ends (`watched` false). Either way its listing is made again at the
  /// next lookup: the one it had may miss changes from before the watch began or
  /// after it was lost.
  void set_watched(const std::string& directory, bool watched);
  /// The watch's news: `name` was added to, or removed from, the watched `directory`.
  void entry_added(const std::string& directory, const std::string& name);
  void entry_removed(const std::string& directory, const std::string& name);

  /// Seconds a directory's modification time must lie in the past, where the file
  /// system keeps whole seconds or is a network one, before a listing then made is
  /// used again in a later read.
  static constexpr int kSettleSeconds = 3;
  /// The same, in milliseconds, for a local file system that keeps fractions.
  static constexpr int kFineSettleMilliseconds = 50;

 private:
  /// What tells a directory unchanged.
  struct DirectoryState {
    timespec modified{};
    unsigned long long inode = 0;
    unsigned long long device = 0;
    bool operator==(const DirectoryState& other) const;
  };
  /// `path`'s state as its file system gives it now; false when it cannot be read.
  static bool read_state(const char* path, DirectoryState& state);

  struct Listing {
    DirectoryState state;
    /// Made once the directory's time lay far enough back: used again while the
    /// state stays.
    bool settled = false;
    unsigned made_in_read = 0;
    /// Each entry's names under their name in upper case, in byte order.
    std::unordered_map<std::string, std::vector<std::string>> by_upper_case;
  };
  /// The current listing of `directory`; null when it cannot be read.
  const Listing* listing_of(const std::string& directory);
  /// The listing of a watched `directory`, null when there is none yet.
  Listing* watched_listing(const std::string& directory);
  /// True when `listing` of `directory` still holds: settled, and the state the same.
  static bool still_holds(const std::string& directory, const Listing& listing);

  std::map<std::string, Listing> listings_;
  std::set<std::string> watched_;
  unsigned read_ = 0;  ///< the read of the board under way; 0 before the first
};

}  // namespace tav::posix
