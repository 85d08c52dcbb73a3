#include "platform/posix/guarded_open.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tav::posix {
namespace {

/// The most links followed in one chain, the kernel's own bound.
constexpr int kMostLinks = 40;

constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;

/// A descriptor closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

/// `path` up to and including its last slash; empty for a bare name.
std::string directory_part(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string name_part(const std::string& path) {
  return path.substr(directory_part(path).size());
}

GuardedOpen failure(int error) {
  GuardedOpen failed;
  failed.error = error;
  return failed;
}

/// `file`, just opened, when it is a regular file; else it is closed again.
GuardedOpen regular_only(int file) {
  struct stat status {};
  if (::fstat(file, &status) == 0 && S_ISREG(status.st_mode)) {
    GuardedOpen opened;
    opened.descriptor = file;
    opened.size = status.st_size;
    return opened;
  }
  ::close(file);
  GuardedOpen refused = failure(EINVAL);
  refused.not_regular_file = true;
  return refused;
}

/// True when a link of `link`'s owner in a directory of `directory`'s may be followed.
bool may_follow(const struct stat& link, const struct stat& directory) {
  const bool shared = (directory.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return !shared || link.st_uid == ::geteuid() || link.st_uid == directory.st_uid;
}

/// Opens `name` (a name without a slash) in `directory`, a path that is known to the
/// sysop as `shown`; at most `links_left` more links are followed.
GuardedOpen open_in(int directory, const std::string& name, const std::string& shown,
                    int links_left) {
  if (links_left < 0) {
    return failure(ELOOP);
  }
  const int file = ::openat(directory, name.c_str(), kReadFlags);
  if (file >= 0) {
    return regular_only(file);
  }
  if (errno != ELOOP) {
    return failure(errno);
  }
  // The name is a link: judged and read through a descriptor of the link itself.
  const Descriptor link(::openat(directory, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat link_status {};
  struct stat directory_status {};
  if (link.get() < 0 || ::fstat(link.get(), &link_status) != 0 ||
      ::fstat(directory, &directory_status) != 0) {
    return failure(errno);
  }
  if (!S_ISLNK(link_status.st_mode)) {
    return open_in(directory, name, shown, links_left - 1);  // replaced meanwhile
  }
  if (!may_follow(link_status, directory_status)) {
    GuardedOpen refused = failure(EACCES);
    refused.planted_link = shown;
    refused.planted_by = link_status.st_uid;
    return refused;
  }
  char target[PATH_MAX];
  const ssize_t length = ::readlinkat(link.get(), "", target, sizeof target);
  if (length < 0 || std::size_t(length) >= sizeof target) {
    return failure(length < 0 ? errno : ENAMETOOLONG);
  }
  const std::string leads_to(target, std::size_t(length));
  const std::string next_directory = directory_part(leads_to);
  // An absolute target ignores `directory`; a relative one starts from it.
  const Descriptor next(::openat(directory, next_directory.empty() ? "." : next_directory.c_str(),
                                 O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (next.get() < 0) {
    return failure(errno);
  }
  const std::string next_shown =
      leads_to.front() == '/' ? leads_to : directory_part(shown) + leads_to;
  return open_in(next.get(), name_part(leads_to), next_shown, links_left - 1);
}

std::string user_name(uid_t user) {
  passwd entry{};
  passwd* found = nullptr;
  char room[1024];
  if (::getpwuid_r(user, &entry, room, sizeof room, &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return std::to_string(user);
}

}  // namespace

GuardedOpen open_guarded(const std::string& path) {
  // Most board files are no links: one open, as without the rule.
  const int file = ::open(path.c_str(), kReadFlags);
  if (file >= 0) {
    return regular_only(file);
  }
  if (errno != ELOOP) {
    return failure(errno);
  }
  const std::string directory = directory_part(path);
  const Descriptor opened_directory(
      ::open(directory.empty() ? "." : directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (opened_directory.get() < 0) {
    return failure(errno);
  }
  return open_in(opened_directory.get(), name_part(path), path, kMostLinks);
}

std::string why_not_opened(const std::string& path, const GuardedOpen& open) {
  if (!open.planted_link.empty()) {
    const std::string link = open.planted_link == path ? "a link" : "its link " + open.planted_link;
    return link + " of user " + user_name(open.planted_by) +
           " in a directory others may write, not followed: only the reader's and the "
           "directory owner's links are";
  }
  if (open.not_regular_file) {
    return "not a regular file";
  }
  return std::strerror(open.error);
}

}  // namespace tav::posix
