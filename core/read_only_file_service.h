// A file service that only reads: every replacement is refused. The base of the
// services that hold a file in memory for the settings lookups.
#pragma once

#include "core/file_service.h"

namespace tav {

class ReadOnlyFileService : public FileService {
 public:
  FileHandle begin_replacement(const char*) override { return kNoFile; }
  bool write(FileHandle, const char*, int) override { return false; }
  bool commit_replacement(FileHandle) override { return false; }
  void abandon_replacement(FileHandle) override {}
};

}  // namespace tav
