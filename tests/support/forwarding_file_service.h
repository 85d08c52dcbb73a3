// A file service that passes every call to another one. A service that watches or
// disturbs some calls (a count of opens, reads made to fail) derives from it and
// overrides only those, calling the base for the real work.
#pragma once

#include "core/file_service.h"

namespace tav {

class ForwardingFileService : public FileService {
 public:
  /// Passes every call to `real`, which must outlive it.
  explicit ForwardingFileService(FileService& real) : real_(real) {}

  FileHandle open_read(const char* path) override { return real_.open_read(path); }
  FilePosition size(FileHandle file) override { return real_.size(file); }
  int read_at(FileHandle file, FilePosition position, char* buffer, int size) override {
    return real_.read_at(file, position, buffer, size);
  }
  void close(FileHandle file) override { real_.close(file); }
  void begin_board_read() override { real_.begin_board_read(); }
  FileHandle begin_replacement(const char* path) override { return real_.begin_replacement(path); }
  bool write(FileHandle file, const char* data, int size) override {
    return real_.write(file, data, size);
  }
  bool commit_replacement(FileHandle file) override { return real_.commit_replacement(file); }
  void abandon_replacement(FileHandle file) override { real_.abandon_replacement(file); }
  FileFailure last_failure() const override { return real_.last_failure(); }

 private:
  FileService& real_;
};

}  // namespace tav
