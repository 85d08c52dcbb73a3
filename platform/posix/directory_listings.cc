#include "platform/posix/directory_listings.h"

#include <dirent.h>
#include <sys/stat.h>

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

const DirectoryListings::Listing* DirectoryListings::listing_of(const std::string& directory) {
  const char* name = directory.empty() ? "." : directory.c_str();
  struct stat status;
  if (::stat(name, &status) != 0) {
    listings_.erase(directory);
    return nullptr;
  }
  auto known = listings_.find(directory);
  if (known != listings_.end() && same_time(known->second.modified, status.st_mtim) &&
      settled(status.st_mtim)) {
    return &known->second;
  }
  DIR* entries = ::opendir(name);
  if (entries == nullptr) {
    listings_.erase(directory);
    return nullptr;
  }
  Listing& listing = listings_[directory];
  listing.modified = status.st_mtim;
  listing.by_upper_case.clear();
  while (const dirent* entry = ::readdir(entries)) {
    listing.by_upper_case.emplace(upper_case(entry->d_name), entry->d_name);
  }
  ::closedir(entries);
  return &listing;
}

std::string DirectoryListings::find_ignoring_case(const std::string& path) {
  const std::string directory = directory_of(path);
  const std::string name = name_of(path);
  const Listing* listing = listing_of(directory);
  if (listing == nullptr) {
    return {};
  }
  const auto entry = listing->by_upper_case.find(upper_case(name));
  return entry == listing->by_upper_case.end() ? std::string() : directory + entry->second;
}

}  // namespace tav::posix
