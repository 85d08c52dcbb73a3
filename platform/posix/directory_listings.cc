/*
 * Answers which spellings of a file name a directory holds, from listings kept between lookups and
 * keyed by the name in upper case. Lookups go through listing_of, which tries the cheapest source
 * first: a watched listing or one of the current read, then a comparison of the directory's state,
 * and last a fresh listing. begin_read ends the free reuse within one read, while set_watched,
 * entry_added and entry_removed keep a watched listing current without asking the file system.
 * Nothing here locks, so calls must not overlap between threads.
 */
#include "platform/posix/directory_listings.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/posix/path_names.h"
#include "platform/posix/remote_file_system.h"

namespace tav::posix {
namespace {

/// True when a listing made now of a directory whose time is `modified` stays right
/// until the time changes: the time lies further back than its file system's
/// resolution. `coarse`: the times are in whole seconds, or a network file system's.
/// A time in the future (another machine's clock) is never settled.
bool settled(const timespec& modified, bool coarse) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const long long settle_ms = coarse ? DirectoryListings::kSettleSeconds * 1000LL
                                     : DirectoryListings::kFineSettleMilliseconds;
  // The nanosecond part may be negative and corrects the seconds: from 10.9 s to 12.1 s gives 2000
  // - 800 = 1200 ms, settled by the fine limit of 50 but not by the coarse one of 3000. A time in
  // the future gives a negative result, which is below both limits.
  const long long since_ms =
      (now.tv_sec - modified.tv_sec) * 1000LL + (now.tv_nsec - modified.tv_nsec) / 1000000;
  return since_ms >= settle_ms;
}

bool same_time(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

// Inode and device are compared as well, since another directory moved or mounted at the same path
// could carry the same time.
bool DirectoryListings::DirectoryState::operator==(const DirectoryState& other) const {
  return same_time(modified, other.modified) && inode == other.inode && device == other.device;
}

bool DirectoryListings::read_state(const char* path, DirectoryState& state) {
  // Forced to the file system's own view: an NFS, SMB or FUSE client would otherwise
  // answer from attributes it cached for up to a minute.
  struct statx status {};
  if (::statx(AT_FDCWD, path, AT_STATX_FORCE_SYNC, STATX_MTIME | STATX_INO, &status) == 0) {
    state.modified = {status.stx_mtime.tv_sec, long(status.stx_mtime.tv_nsec)};
    state.inode = status.stx_ino;
    state.device =
        (static_cast<unsigned long long>(status.stx_dev_major) << 32) | status.stx_dev_minor;
    return true;
  }
  // Reached when statx fails, for instance on a kernel without it; plain stat may then answer from
  // a network client's cache.
  struct stat plain;
  if (::stat(path, &plain) != 0) {
    return false;
  }
  state.modified = plain.st_mtim;
  state.inode = plain.st_ino;
  state.device = plain.st_dev;
  return true;
}

bool DirectoryListings::still_holds(const std::string& directory, const Listing& listing) {
  DirectoryState now;
  // An unsettled listing is turned down before the file system is asked.
  return listing.settled && read_state(directory.empty() ? "." : directory.c_str(), now) &&
         now == listing.state;
}

void DirectoryListings::begin_read() {
  // Skips 0 when the counter wraps round, because 0 means that no read has begun and would switch
  // off reuse within a read.
  read_ = read_ + 1 != 0 ? read_ + 1 : 1;
}

void DirectoryListings::set_watched(const std::string& directory, bool watched) {
  // A watch that begins keeps a listing that still holds: nothing changed since it
  // was made, and the watch tells of every change from now on.
  const auto known = listings_.find(directory);
  // Ending a watch drops the listing in any case: its names were brought up to date from the news,
  // but its stored state is still that of the day it was made.
  if (known != listings_.end() && !(watched && still_holds(directory, known->second))) {
    listings_.erase(known);
  }
  if (watched) {
    watched_.insert(directory);
  } else {
    watched_.erase(directory);
  }
}

DirectoryListings::Listing* DirectoryListings::watched_listing(const std::string& directory) {
  const auto known = listings_.find(directory);
  // News of a directory not yet listed can be dropped, as the first lookup will read the directory
  // itself.
  return known != listings_.end() && watched_.count(directory) != 0 ? &known->second : nullptr;
}

void DirectoryListings::entry_added(const std::string& directory, const std::string& name) {
  if (Listing* listing = watched_listing(directory)) {
    std::vector<std::string>& names = listing->by_upper_case[upper_case(name)];
    const auto place = std::lower_bound(names.begin(), names.end(), name);
    if (place == names.end() || *place != name) {
      names.insert(place, name);
    }
  }
}

void DirectoryListings::entry_removed(const std::string& directory, const std::string& name) {
  if (Listing* listing = watched_listing(directory)) {
    const auto entry = listing->by_upper_case.find(upper_case(name));
    if (entry != listing->by_upper_case.end()) {
      std::erase(entry->second, name);
      // A group left without names goes too, so that keys of deleted files do not pile up while a
      // watch lasts.
      if (entry->second.empty()) {
        listing->by_upper_case.erase(entry);
      }
    }
  }
}

const DirectoryListings::Listing* DirectoryListings::listing_of(const std::string& directory) {
  auto known = listings_.find(directory);
  // No system call is made on this path. A watched listing is trusted whatever its age, and the
  // test for 0 keeps lookups before the first begin_read from sharing a listing.
  if (known != listings_.end() &&
      (watched_.count(directory) != 0 || (read_ != 0 && known->second.made_in_read == read_))) {
    return &known->second;
  }
  const char* name = directory.empty() ? "." : directory.c_str();
  // The state is taken before the names are read. A change during the reading then leaves an older
  // time stored with the listing, and the next comparison sees the difference; taken afterwards,
  // it could hide a name that was missed.
  DirectoryState state;
  if (!read_state(name, state)) {
    listings_.erase(directory);
    return nullptr;
  }
  if (known != listings_.end() && known->second.settled && known->second.state == state) {
    // Marks the listing as checked in this read, so further lookups in it skip even the state.
    known->second.made_in_read = read_;
    return &known->second;
  }
  DIR* entries = ::opendir(name);
  if (entries == nullptr) {
    listings_.erase(directory);
    return nullptr;
  }
  // The map keeps its entries in place, so the pointer returned below lasts until this directory's
  // listing is erased; a later lookup or the end of a watch can do that, so callers copy what they
  // need.
  Listing& listing = listings_[directory];
  listing.state = state;
  // A nanosecond part of exactly 0 is taken as a sign of whole-second times. A fine time that
  // happens to fall on a full second only waits longer before it is reused.
  const bool coarse = state.modified.tv_nsec == 0 ||
                      !remote_file_system(directory.empty() ? "." : directory).empty();
  listing.settled = settled(state.modified, coarse);
  listing.made_in_read = read_;
  listing.by_upper_case.clear();
  while (const dirent* entry = ::readdir(entries)) {
    std::vector<std::string>& names = listing.by_upper_case[upper_case(entry->d_name)];
    names.emplace_back(entry->d_name);
  }
  ::closedir(entries);
  return &listing;
}

std::vector<std::string> DirectoryListings::names_in(const std::string& directory) {
  std::vector<std::string> names;
  if (const Listing* listing = listing_of(directory)) {
    // The map is unordered, so groups of names come in no particular order.
    for (const auto& [upper, spellings] : listing->by_upper_case) {
      names.insert(names.end(), spellings.begin(), spellings.end());
    }
  }
  return names;
}

std::string DirectoryListings::find_ignoring_case(const std::string& path) {
  const std::vector<std::string> found = spellings(path);
  return found.empty() ? std::string() : found.front();
}

std::vector<std::string> DirectoryListings::spellings(const std::string& path) {
  const std::string directory = directory_of(path);
  std::vector<std::string> paths;
  if (const Listing* listing = listing_of(directory)) {
    const auto entry = listing->by_upper_case.find(upper_case(name_of(path)));
    if (entry != listing->by_upper_case.end()) {
      for (const std::string& name : entry->second) {
        // The directory part is kept as the caller wrote it, empty for the current directory; only
        // the file name takes the spelling found.
        paths.push_back(directory + name);
      }
    }
  }
  return paths;
}

}  // namespace tav::posix
