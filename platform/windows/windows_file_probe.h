// Telling a board file that is missing from one that is there but cannot be read, and
// why, on Windows: for the start warnings and the settings check. A file is probed by
// opening it as the readers open it (with sharing, on a disk only).
#pragma once

#include "monitor/finding.h"
#include "platform/windows/windows_files.h"

namespace tav::windows {

class WindowsFileProbe : public FileProbe {
 public:
  State probe(const char* path, TextSink reason) override;
  /// The path with the file's name in the letter case it has on disk.
  void find(const char* path, TextSink found) override;

 private:
  WindowsFileService files_;
};

}  // namespace tav::windows
