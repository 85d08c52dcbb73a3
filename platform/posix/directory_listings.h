// Finding a board file whose name is in another letter case (DOS programs write
// ONLINE.PRO, USERDOES.3) without reading its directory at every refresh: the names of
// a directory are kept with the directory's modification time and used again while
// that time is unchanged. A listing whose directory changed within the last few
// seconds is never trusted, since a change within the file system's time resolution
// (two seconds on FAT) would leave the time as it was; it is read again instead.
#pragma once

#include <ctime>
#include <map>
#include <string>
#include <unordered_map>

namespace tav::posix {

class DirectoryListings {
 public:
  /// The path of the entry in `path`'s directory whose name equals `path`'s file name
  /// ignoring letter case; empty when there is none or the directory cannot be read.
  std::string find_ignoring_case(const std::string& path);

  /// Seconds a directory's modification time must lie in the past before a listing
  /// of it is used again.
  static constexpr int kSettleSeconds = 3;

 private:
  struct Listing {
    timespec modified{};
    /// Each entry's name under its name in upper case (the first of names that
    /// differ only in case).
    std::unordered_map<std::string, std::string> by_upper_case;
  };
  /// The current listing of `directory` ("" for the current one); null when it
  /// cannot be read.
  const Listing* listing_of(const std::string& directory);

  std::map<std::string, Listing> listings_;
};

}  // namespace tav::posix
