// Finding a board file whose name is in another letter case (DOS programs write
// ONLINE.PRO, USERDOES.3) without reading its directory at every refresh. A listing
// of a directory's names is used again:
//   - while a watch reports every change of the directory: it is then kept, and
//     brought up to date entry by entry from the watch's news, until the watch ends;
//   - else while the directory's modification time is unchanged and lies a few
//     seconds in the past: a change within the file system's time resolution (two
//     seconds on FAT) would leave the time as it was, so a listing of a directory
//     that changed just now is not trusted beyond the read it was made in;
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

  /// Seconds a directory's modification time must lie in the past before an
  /// unwatched listing of it is used again in a later read.
  static constexpr int kSettleSeconds = 3;

 private:
  struct Listing {
    timespec modified{};
    unsigned made_in_read = 0;
    /// Each entry's names under their name in upper case, in byte order.
    std::unordered_map<std::string, std::vector<std::string>> by_upper_case;
  };
  /// The current listing of `directory`; null when it cannot be read.
  const Listing* listing_of(const std::string& directory);
  /// The listing of a watched `directory`, null when there is none yet.
  Listing* watched_listing(const std::string& directory);

  std::map<std::string, Listing> listings_;
  std::set<std::string> watched_;
  unsigned read_ = 0;  ///< the read of the board under way; 0 before the first
};

}  // namespace tav::posix
