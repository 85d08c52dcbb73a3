// Telling a board file that is missing from one that is there but cannot be read, and
// why, on a POSIX system: for the start warnings and the settings check.
#pragma once

#include <string>

#include "monitor/finding.h"
#include "platform/posix/directory_listings.h"

namespace tav::posix {

/// Why the file `path` cannot be read, as the reader would meet it (a link planted by
/// another user is not followed); empty when it can. Only a regular file is opened:
/// opening a device may act on it.
std::string why_unreadable(const std::string& path);

class PosixFileProbe : public FileProbe {
 public:
  State probe(const char* path, TextSink reason) override;
  void find(const char* path, TextSink found) override;

 private:
  /// The path of the file `path` names, in any letter case; empty when none.
  std::string found_path(const char* path);

  DirectoryListings listings_;
};

}  // namespace tav::posix
