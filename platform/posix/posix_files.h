// The file service on POSIX: descriptors, a case-insensitive fallback for names
// written by DOS programs, and whole-file replacement through a temporary file in the
// same directory renamed over the old one, so a reader sees the old or the new
// content and never a part.
#pragma once

#include <map>
#include <string>

#include "core/file_service.h"

namespace tav {

class PosixFileService : public FileService {
 public:
  ~PosixFileService() override;

  FileHandle open_read(const char* path) override;
  int read(FileHandle file, char* buffer, int size) override;
  std::int32_t seek(FileHandle file, std::int32_t offset, SeekFrom from) override;
  void close(FileHandle file) override;

  FileHandle begin_replacement(const char* path) override;
  bool write(FileHandle file, const char* data, int size) override;
  bool commit_replacement(FileHandle file) override;
  void abandon_replacement(FileHandle file) override;

 private:
  struct Replacement {
    std::string temporary_path;
    std::string final_path;
    bool failed = false;
  };
  std::map<FileHandle, Replacement> replacements_;
};

/// The path under which `path` exists: itself, else the entry of its directory whose
/// name equals its file name ignoring letter case; empty when there is none.
std::string find_ignoring_case(const std::string& path);

}  // namespace tav
