#include "platform/posix/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "core/writer_temporaries.h"

namespace tav::posix {
namespace {

/// The bits a written file may have: permissions only, never setuid, setgid or sticky.
constexpr mode_t kPermissionBits = 0777;
/// Looks at the name before an attempt fails because other writers keep renaming
/// their files over it.
constexpr int kLooksAtTheName = 5;

/// This machine's name as a part of a file name.
std::string machine_name() {
  char name[256] = {};
  Text<64> part;
  append_machine_part(part.sink(), ::gethostname(name, sizeof name - 1) == 0 ? name : "");
  return std::string(part.view());
}

/// Makes the temporary `path`, never over anything there; its descriptor, or -1.
int make_new_file(const std::string& path) {
  // 0666 under the umask: the mode any new file gets in this directory.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

/// Gives the new file at `file` the owner, group and permission bits of `old`; false
/// when it cannot have all of them, checked after they were set, since some file
/// systems take a chmod or chown without doing it.
bool take_identity(int file, const struct stat& old) {
  struct stat status;
  if (::fstat(file, &status) != 0) {
    return false;
  }
  if ((status.st_uid != old.st_uid || status.st_gid != old.st_gid) &&
      ::fchown(file, old.st_uid, old.st_gid) != 0) {
    return false;
  }
  const mode_t wanted = old.st_mode & kPermissionBits;
  if ((status.st_mode & 07777) != wanted && ::fchmod(file, wanted) != 0) {
    return false;
  }
  return ::fstat(file, &status) == 0 && status.st_uid == old.st_uid &&
         status.st_gid == old.st_gid && (status.st_mode & 07777) == wanted;
}

/// The temporaries of one directory, for the writers' rule of core/writer_temporaries.h.
class DirectoryTemporaries : public TemporaryFiles {
 public:
  explicit DirectoryTemporaries(const std::string& directory) : directory_(directory) {}

  /// The descriptor of the file made, -1 before one is.
  int descriptor() const { return descriptor_; }

  Made make_new(const char* name) override {
    descriptor_ = make_new_file(directory_ + name);
    return descriptor_ >= 0 ? Made::made : errno == EEXIST ? Made::name_taken : Made::failed;
  }
  bool modified_seconds(const char* name, std::int64_t& seconds) override {
    struct stat status;
    if (::lstat((directory_ + name).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
      return false;
    }
    seconds = status.st_mtime;
    return true;
  }
  void remove(const char* name) override { ::unlink((directory_ + name).c_str()); }

 private:
  const std::string& directory_;
  int descriptor_ = -1;
};

bool write_all_at(int file, const char* data, std::size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t count = ::pwrite(file, data, size, offset);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      return false;
    }
    data += count;
    size -= std::size_t(count);
    offset += count;
  }
  return true;
}

}  // namespace

FileReplacement::~FileReplacement() {
  abandon();
}

bool FileReplacement::begin(const std::string& directory, const std::string& name) {
  directory_ = directory;
  name_ = name;
  target_ = directory + name;
  // Another writer may rename its new file over the name while this one looks at the
  // old one; then the look starts again, at the file the name now holds.
  for (int looks = 0; looks < kLooksAtTheName; ++looks) {
    const Start start = start_once();
    if (start != Start::renamed_over_meanwhile) {
      return start == Start::started;
    }
  }
  errno = EBUSY;
  return false;
}

FileReplacement::Start FileReplacement::start_once() {
  struct stat old;
  if (::lstat(target_.c_str(), &old) != 0) {
    return errno == ENOENT && make_temporary() ? Start::started : Start::failed;
  }
  if (S_ISLNK(old.st_mode)) {
    // Replaced by a regular file: a link in a directory other programs write may
    // point anywhere, and its target is never written nor its mode taken.
    return make_temporary() ? Start::started : Start::failed;
  }
  if (!S_ISREG(old.st_mode)) {
    errno = EISDIR;
    return Start::failed;
  }
  // The open is the permission check, as on DOS: a file this user may not write is
  // not replaced, even where the directory would allow a rename over it.
  const int old_file =
      ::open(target_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (old_file < 0) {
    return Start::failed;
  }
  if (::fstat(old_file, &old) != 0 || !S_ISREG(old.st_mode)) {
    ::close(old_file);
    errno = EISDIR;
    return Start::failed;
  }
  // No link at all: another writer renamed its file over the name since the open,
  // and the name now holds a file like this one. A rename over it is still right.
  const bool one_name = old.st_nlink <= 1;
  const bool own_file = ::geteuid() == 0 || old.st_uid == ::geteuid();
  if (one_name && own_file && make_temporary()) {
    if (take_identity(descriptor_, old)) {
      ::close(old_file);
      return Start::started;
    }
    drop_temporary();
  }
  if (old.st_nlink == 0) {
    // A reader may still have this file open, and rewriting it in place would show
    // that reader a mix: the file the name holds now is the one to look at.
    ::close(old_file);
    return Start::renamed_over_meanwhile;
  }
  way_ = Way::in_place;
  descriptor_ = old_file;
  if ((old.st_mode & ~kPermissionBits & 07777) != 0 &&
      ::fchmod(descriptor_, old.st_mode & kPermissionBits) != 0) {
    abandon();
    return Start::failed;
  }
  return Start::started;
}

bool FileReplacement::make_temporary() {
  static std::atomic<std::uint32_t> counter{0};
  static const std::string machine = machine_name();
  DirectoryTemporaries temporaries(directory_);
  PathText made;
  const TemporaryOwner owner{machine, std::uint32_t(::getpid()), counter.fetch_add(100)};
  errno = ENAMETOOLONG;  // unless a call names its own reason
  if (!make_writer_temporary(temporaries, name_, owner, made)) {
    temporary_.clear();
    return false;
  }
  descriptor_ = temporaries.descriptor();
  temporary_ = directory_ + std::string(made.view());
  way_ = Way::atomic;
  return true;
}

void FileReplacement::drop_temporary() {
  ::close(descriptor_);
  ::unlink(temporary_.c_str());
  descriptor_ = -1;
  temporary_.clear();
}

bool FileReplacement::write(const char* data, int size) {
  if (way_ == Way::in_place) {
    content_.append(data, std::size_t(size));
    return true;
  }
  while (size > 0) {
    const ssize_t count = ::write(descriptor_, data, std::size_t(size));
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      failed_ = true;
      return false;
    }
    data += count;
    size -= int(count);
  }
  return true;
}

bool FileReplacement::commit() {
  if (descriptor_ < 0) {
    return false;
  }
  if (way_ == Way::in_place) {
    const bool written = write_all_at(descriptor_, content_.data(), content_.size(), 0) &&
                         ::ftruncate(descriptor_, off_t(content_.size())) == 0;
    const bool closed = ::close(descriptor_) == 0;
    descriptor_ = -1;
    return written && closed;
  }
  // Flushed before the rename, so that after a crash the name holds the old content
  // or the new, never an empty file.
  const bool written = !failed_ && ::fsync(descriptor_) == 0;
  const bool closed = ::close(descriptor_) == 0;
  descriptor_ = -1;
  const bool renamed = written && closed && ::rename(temporary_.c_str(), target_.c_str()) == 0;
  if (!renamed) {
    const int reason = errno;  // the caller names it, not the clean-up's
    ::unlink(temporary_.c_str());
    errno = reason;
  }
  temporary_.clear();
  return renamed;
}

void FileReplacement::abandon() {
  if (descriptor_ < 0) {
    return;
  }
  ::close(descriptor_);
  descriptor_ = -1;
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace tav::posix
