// A file service whose reads of one file hang until the test lets them go, as reads
// from a dead network share do, and that keeps the paths it was asked to open, so that
// a test can tell which of the board's files a refresh read. Safe to use from the
// thread that reads while the test's thread watches.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/forwarding_file_service.h"

namespace tav {

class HangingFileService : public ForwardingFileService {
 public:
  using ForwardingFileService::ForwardingFileService;

  /// From now on, reads of a file whose path ends in `name` wait until release().
  void hang_reads_of(const std::string& name) {
    const std::lock_guard lock(mutex_);
    hanging_ = name;
  }
  /// Lets every read go, those waiting and those to come.
  void release() {
    {
      const std::lock_guard lock(mutex_);
      hanging_.clear();
    }
    changed_.notify_all();
  }
  /// True when a read hangs, waiting up to `limit` for one.
  bool wait_for_hang(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return waiting_ > 0; });
  }
  /// The paths opened since the last call.
  std::vector<std::string> take_opened() {
    const std::lock_guard lock(mutex_);
    return std::exchange(opened_, {});
  }

  FileHandle open_read(const char* path) override {
    const FileHandle file = ForwardingFileService::open_read(path);
    const std::lock_guard lock(mutex_);
    opened_.emplace_back(path);
    if (file != kNoFile) {
      paths_[file] = path;
    }
    return file;
  }
  int read_at(FileHandle file, FilePosition position, char* buffer, int size) override {
    std::unique_lock lock(mutex_);
    if (hangs(file)) {
      ++waiting_;
      changed_.notify_all();
      changed_.wait(lock, [&] { return !hangs(file); });
      --waiting_;
    }
    lock.unlock();
    return ForwardingFileService::read_at(file, position, buffer, size);
  }
  void close(FileHandle file) override {
    {
      const std::lock_guard lock(mutex_);
      paths_.erase(file);
    }
    ForwardingFileService::close(file);
  }

 private:
  bool hangs(FileHandle file) const {
    const auto path = paths_.find(file);
    return !hanging_.empty() && path != paths_.end() && path->second.ends_with(hanging_);
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::string hanging_;
  int waiting_ = 0;
  std::map<FileHandle, std::string> paths_;
  std::vector<std::string> opened_;
};

}  // namespace tav
