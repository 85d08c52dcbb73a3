// Telling a board file that is missing from one that is there but cannot be read, and
// why, on a POSIX system: for the start warnings and the settings check.
#pragma once

#include <string>

#include "monitor/finding.h"
#include "platform/posix/directory_listings.h"
#include "platform/posix/guarded_open.h"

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
  /// Opens `path` as the readers do; `found` gets the spelling the result is of.
  GuardedOpen open_as_readers_do(const char* path, std::string& found);

  DirectoryListings listings_;
  WalkedDirectories walked_;
};

}  // namespace tav::posix
