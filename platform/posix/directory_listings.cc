#include "platform/posix/directory_listings.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/posix/path_names.h"

namespace tav::posix {
namespace {

bool same_time(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

/// True when `modified` lies far enough in the past for a listing taken now to stay
/// right until the time changes; a time in the future (another machine's clock) never
/// does.
bool settled(const timespec& modified) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return modified.tv_sec + DirectoryListings::kSettleSeconds <= now.tv_sec;
}

}  // namespace

void DirectoryListings::begin_read() {
  read_ = read_ + 1 != 0 ? read_ + 1 : 1;
}

void DirectoryListings::set_watched(const std::string& directory, bool watched) {
  listings_.erase(directory);
  if (watched) {
    watched_.insert(directory);
  } else {
    watched_.erase(directory);
  }
}

DirectoryListings::Listing* DirectoryListings::watched_listing(const std::string& directory) {
  const auto known = listings_.find(directory);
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
      if (entry->second.empty()) {
        listing->by_upper_case.erase(entry);
      }
    }
  }
}

const DirectoryListings::Listing* DirectoryListings::listing_of(const std::string& directory) {
  auto known = listings_.find(directory);
  if (known != listings_.end() &&
      (watched_.count(directory) != 0 || (read_ != 0 && known->second.made_in_read == read_))) {
    return &known->second;
  }
  const char* name = directory.empty() ? "." : directory.c_str();
  struct stat status;
  if (::stat(name, &status) != 0) {
    listings_.erase(directory);
    return nullptr;
  }
  if (known != listings_.end() && same_time(known->second.modified, status.st_mtim) &&
      settled(status.st_mtim)) {
    known->second.made_in_read = read_;
    return &known->second;
  }
  DIR* entries = ::opendir(name);
  if (entries == nullptr) {
    listings_.erase(directory);
    return nullptr;
  }
  Listing& listing = listings_[directory];
  listing.modified = status.st_mtim;
  listing.made_in_read = read_;
  listing.by_upper_case.clear();
  while (const dirent* entry = ::readdir(entries)) {
    std::vector<std::string>& names = listing.by_upper_case[upper_case(entry->d_name)];
    names.emplace_back(entry->d_name);
  }
  ::closedir(entries);
  for (auto& [upper, names] : listing.by_upper_case) {
    std::sort(names.begin(), names.end());
  }
  return &listing;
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
        paths.push_back(directory + name);
      }
    }
  }
  return paths;
}

}  // namespace tav::posix
