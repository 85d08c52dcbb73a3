#include "platform/posix/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace tav::posix {
namespace {

/// The bits a written file may have: permissions only, never setuid, setgid or sticky.
constexpr mode_t kPermissionBits = 0777;
/// A temporary this much older than a fresh one belongs to a writer that died: a live
/// writer keeps its temporary for milliseconds.
constexpr time_t kAbandonedAfterSeconds = 60;
/// Looks at the name before an attempt fails because other writers keep renaming
/// their files over it.
constexpr int kLooksAtTheName = 5;

/// What follows the file's name in the name of a temporary.
constexpr std::string_view kTemporaryMark = ".tav-";
/// The temporaries one file may have at once: as many writers of one node's file as
/// ever run together, and more. Each writer looks at every one of these names, so a
/// dead writer's is found without reading the directory.
constexpr int kTemporarySlots = 8;

/// Where the names of the temporaries for the file `name` begin.
std::string temporary_prefix(const std::string& name) {
  return "." + name + std::string(kTemporaryMark);
}

/// This machine's name as a part of a file name: letters, digits and dashes, at most
/// 32 of them.
std::string machine_name() {
  char name[256] = {};
  std::string part;
  if (::gethostname(name, sizeof name - 1) == 0) {
    for (const char* c = name; *c != '\0' && part.size() < 32; ++c) {
      const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                         (*c >= '0' && *c <= '9') || *c == '-';
      part += plain ? *c : '_';
    }
  }
  return part.empty() ? "host" : part;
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

/// Removes the temporary `path` when it is clearly abandoned: a regular file older by
/// a minute than `fresh`, the time the file system gave a temporary made just now, so
/// that clocks of other machines on a share do not count.
void remove_if_abandoned(const std::string& path, time_t fresh) {
  struct stat status;
  if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
      status.st_mtime < fresh - kAbandonedAfterSeconds) {
    ::unlink(path.c_str());
  }
}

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

std::string_view file_of_temporary(std::string_view entry) {
  const std::size_t mark = entry.rfind(kTemporaryMark);
  if (entry.size() < 2 || entry[0] != '.' || mark == std::string_view::npos || mark < 2) {
    return {};
  }
  return entry.substr(1, mark - 1);
}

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
  // The temporary takes the first of the file's slots that is free (an exclusive
  // create, which NFS and SMB keep too, so writers on several machines never meet);
  // when every slot is taken, a name of this machine and process. Either way the slots
  // are looked at once it is made, so a dead writer's temporary goes within a minute of
  // the next write of that file, whatever else the directory holds.
  const std::string slots = directory_ + temporary_prefix(name_);
  int taken = -1;
  for (int slot = 0; slot < kTemporarySlots && taken < 0; ++slot) {
    temporary_ = slots + std::to_string(slot);
    descriptor_ = make_new_file(temporary_);
    if (descriptor_ >= 0) {
      taken = slot;
    } else if (errno != EEXIST) {
      temporary_.clear();
      return false;
    }
  }
  if (descriptor_ < 0) {
    static std::atomic<unsigned> counter{0};
    static const std::string machine = machine_name();
    const std::string mine = slots + machine + "-" + std::to_string(::getpid()) + "-";
    // EEXIST: a run of an earlier process with this id left the name.
    for (int tries = 0; tries < 100 && descriptor_ < 0; ++tries) {
      temporary_ = mine + std::to_string(counter++);
      descriptor_ = make_new_file(temporary_);
      if (descriptor_ < 0 && errno != EEXIST) {
        break;
      }
    }
    if (descriptor_ < 0) {
      temporary_.clear();
      return false;
    }
  }
  struct stat status;
  if (::fstat(descriptor_, &status) == 0) {
    for (int slot = 0; slot < kTemporarySlots; ++slot) {
      if (slot != taken) {
        remove_if_abandoned(slots + std::to_string(slot), status.st_mtime);
      }
    }
  }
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
