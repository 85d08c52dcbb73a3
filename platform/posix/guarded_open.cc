#include "platform/posix/guarded_open.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "monitor/settings.h"
#include "platform/posix/path_names.h"

namespace tav::posix {
namespace {

/// The most links followed in one chain, the kernel's own bound.
constexpr int kMostLinks = 40;

constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
/// A name opened as itself (a link as the link), to be judged before it is used.
constexpr int kNameFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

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

GuardedOpen failure(int error) {
  GuardedOpen failed;
  failed.error = error;
  return failed;
}

GuardedOpen refused(Refusal refusal, std::string name, const struct stat& status) {
  GuardedOpen refused = failure(EACCES);
  refused.refusal = refusal;
  refused.planted = std::move(name);
  refused.planted_by = status.st_uid;
  refused.links = status.st_nlink;
  return refused;
}

ReachedDirectory reached(int descriptor, const struct stat& status, std::string shown) {
  return {descriptor, (status.st_mode & (S_IWGRP | S_IWOTH)) != 0, status.st_uid, std::move(shown)};
}

/// True when a name of `owner`'s in `directory` may be trusted.
bool trusted(uid_t owner, const ReachedDirectory& directory) {
  return !directory.shared || owner == ::geteuid() || owner == directory.owner;
}

/// The target of the link `link` (a descriptor of the link itself); false, with errno
/// set, when it cannot be read.
bool read_link(int link, std::string& target) {
  char bytes[PATH_MAX];
  const ssize_t length = ::readlinkat(link, "", bytes, sizeof bytes);
  if (length <= 0 || std::size_t(length) >= sizeof bytes) {
    errno = length < 0 ? errno : length == 0 ? ENOENT : ENAMETOOLONG;
    return false;
  }
  target.assign(bytes, std::size_t(length));
  return true;
}

/// A walk along the directories of a path, each judged where it lies, with the chain
/// of directories it passed, so that ".." leads back the way it came.
class Walk {
 public:
  Walk() = default;
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  ~Walk() { close_all(); }

  /// Starts at the root, or at the current directory.
  bool start(bool at_root) {
    close_all();
    const int directory = ::open(at_root ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
      return fail(failure(errno));
    }
    return push_status_of(directory, at_root ? "/" : "");
  }

  /// Starts at a copy of `directory`.
  bool start_at(const ReachedDirectory& directory) {
    close_all();
    const int copy = ::fcntl(directory.descriptor, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
      return fail(failure(errno));
    }
    chain_.push_back(directory);
    chain_.back().descriptor = copy;
    return true;
  }

  /// Walks each directory of `directories` ("a/b/", "../c/", a link's target ...).
  bool enter(std::string_view directories) {
    std::size_t start = 0;
    while (start < directories.size()) {
      std::size_t end = directories.find('/', start);
      if (end == std::string_view::npos) {
        end = directories.size();
      }
      if (end > start && !step(std::string(directories.substr(start, end - start)))) {
        return false;
      }
      start = end + 1;
    }
    return true;
  }

  const ReachedDirectory& here() const { return chain_.back(); }
  /// The directory reached, given away: the walk no longer closes it.
  ReachedDirectory release() {
    ReachedDirectory last = chain_.back();
    chain_.pop_back();
    close_all();
    return last;
  }

  int links_left = kMostLinks;
  GuardedOpen failed;

 private:
  bool fail(GuardedOpen why) {
    failed = std::move(why);
    return false;
  }

  bool push_status_of(int directory, std::string shown) {
    struct stat status {};
    if (::fstat(directory, &status) != 0) {
      const int error = errno;
      ::close(directory);
      return fail(failure(error));
    }
    chain_.push_back(reached(directory, status, std::move(shown)));
    return true;
  }

  /// Goes on into `name`, a directory or a link to one, in the directory reached.
  bool step(const std::string& name) {
    if (name == ".") {
      return true;
    }
    if (name == "..") {
      if (chain_.size() > 1) {
        ::close(chain_.back().descriptor);
        chain_.pop_back();
        return true;
      }
      // Above where the walk began: that directory's parent, judged by itself.
      const int parent = ::openat(here().descriptor, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (parent < 0) {
        return fail(failure(errno));
      }
      std::string shown = here().shown + "../";
      ::close(chain_.back().descriptor);
      chain_.pop_back();
      return push_status_of(parent, std::move(shown));
    }
    const int entry = ::openat(here().descriptor, name.c_str(), kNameFlags);
    struct stat status {};
    if (entry < 0 || ::fstat(entry, &status) != 0) {
      const int error = errno;
      if (entry >= 0) {
        ::close(entry);
      }
      return fail(failure(error));
    }
    std::string shown = here().shown + name;
    if (S_ISDIR(status.st_mode) && trusted(status.st_uid, here())) {
      chain_.push_back(reached(entry, status, shown + "/"));
      return true;
    }
    const Descriptor link(entry);
    if (S_ISDIR(status.st_mode)) {
      return fail(refused(Refusal::directory, shown, status));
    }
    if (!S_ISLNK(status.st_mode)) {
      return fail(failure(ENOTDIR));
    }
    if (!trusted(status.st_uid, here())) {
      return fail(refused(Refusal::link, shown, status));
    }
    std::string target;
    if (!read_link(link.get(), target)) {
      return fail(failure(errno));
    }
    if (--links_left < 0) {
      return fail(failure(ELOOP));
    }
    return (target.front() != '/' || start(true)) && enter(target);
  }

  void close_all() {
    for (const ReachedDirectory& directory : chain_) {
      ::close(directory.descriptor);
    }
    chain_.clear();
  }

  std::vector<ReachedDirectory> chain_;
};

/// `file`, just opened as `name` in `directory`, when it is a regular file the rule
/// lets the reader read; else it is closed again.
GuardedOpen judged_file(int file, const ReachedDirectory& directory, const char* name,
                        bool settings) {
  struct stat status {};
  GuardedOpen opened;
  if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    opened = failure(EINVAL);
    opened.not_regular_file = true;
  } else if (directory.shared && settings && !trusted(status.st_uid, directory)) {
    opened = refused(Refusal::settings_owner, directory.shown + name, status);
  } else if (directory.shared && status.st_nlink > 1 &&
             (settings || !trusted(status.st_uid, directory) ||
              (status.st_mode & (S_IRGRP | S_IROTH)) != (S_IRGRP | S_IROTH))) {
    opened = refused(Refusal::hard_links, directory.shown + name, status);
  } else {
    opened.descriptor = file;
    opened.size = status.st_size;
    return opened;
  }
  ::close(file);
  return opened;
}

/// Opens the file `name` (a name without a slash) in `directory`; at most
/// `links_left` more links are followed.
GuardedOpen open_file(const ReachedDirectory& directory, const char* name, bool settings,
                      int links_left) {
  const int file = ::openat(directory.descriptor, name, kReadFlags);
  if (file >= 0) {
    return judged_file(file, directory, name, settings);
  }
  if (errno != ELOOP) {
    return failure(errno);
  }
  // The name is a link: judged and read through a descriptor of the link itself.
  const Descriptor link(::openat(directory.descriptor, name, kNameFlags));
  struct stat status {};
  if (link.get() < 0 || ::fstat(link.get(), &status) != 0) {
    return failure(errno);
  }
  if (links_left <= 0) {
    return failure(ELOOP);
  }
  if (!S_ISLNK(status.st_mode)) {
    return open_file(directory, name, settings, links_left - 1);  // replaced meanwhile
  }
  if (!trusted(status.st_uid, directory)) {
    return refused(Refusal::link, directory.shown + name, status);
  }
  std::string target;
  if (!read_link(link.get(), target)) {
    return failure(errno);
  }
  // An absolute target starts again at the root; a relative one where the link lies.
  Walk onward;
  onward.links_left = links_left - 1;
  const bool started = target.front() == '/' ? onward.start(true) : onward.start_at(directory);
  if (!started || !onward.enter(directory_of(target))) {
    return onward.failed;
  }
  return open_file(onward.here(), target.c_str() + directory_of(target).size(), settings,
                   onward.links_left);
}

/// Walks to the directory part of `path` from where it starts.
bool walk_to_directory_of(const std::string& path, Walk& walk) {
  return walk.start(!path.empty() && path.front() == '/') && walk.enter(directory_of(path));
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

/// True when `name` is the settings file's in some letter case.
bool names_settings_file(std::string_view name) {
  return equals_ignoring_case(name, kSettingsFileName);
}

}  // namespace

GuardedOpen open_guarded(const std::string& path) {
  Walk walk;
  if (!walk_to_directory_of(path, walk)) {
    return walk.failed;
  }
  const char* name = path.c_str() + directory_of(path).size();
  return open_file(walk.here(), name, names_settings_file(name), kMostLinks);
}

GuardedOpen WalkedDirectories::open(const std::string& path) {
  if (!keeping_) {
    return open_guarded(path);
  }
  const std::size_t slash = path.rfind('/');
  const std::string_view directory(path.data(), slash == std::string::npos ? 0 : slash + 1);
  auto kept = kept_.find(directory);
  if (kept == kept_.end()) {
    Walk walk;
    Kept walked;
    if (walk_to_directory_of(path, walk)) {
      walked.reached = walk.release();
    } else {
      walked.failure = walk.failed;
    }
    kept = kept_.emplace(std::string(directory), std::move(walked)).first;
  }
  if (kept->second.reached.descriptor < 0) {
    return kept->second.failure;
  }
  const char* name = path.c_str() + directory.size();
  return open_file(kept->second.reached, name, names_settings_file(name), kMostLinks);
}

void WalkedDirectories::begin_read() {
  forget();
  keeping_ = true;
}

void WalkedDirectories::forget() {
  for (const auto& [directory, kept] : kept_) {
    if (kept.reached.descriptor >= 0) {
      ::close(kept.reached.descriptor);
    }
  }
  kept_.clear();
}

std::string why_not_opened(const std::string& path, const GuardedOpen& open) {
  const std::string whose = " of user " + user_name(open.planted_by);
  const std::string itself = open.planted == path ? "" : " " + open.planted;
  switch (open.refusal) {
    case Refusal::link:
      return (itself.empty() ? "a link" : "its link" + itself) + whose +
             " in a directory others may write, not followed: only the reader's and the "
             "directory owner's links are";
    case Refusal::directory:
      return "its directory" + itself + whose +
             " in a directory others may write, not entered: only the reader's and the "
             "directory owner's directories are";
    case Refusal::settings_owner:
      return (itself.empty() ? "a settings file" : "its file" + itself) + whose +
             " in a directory others may write, not read: only the reader's and the "
             "directory owner's settings are";
    case Refusal::hard_links:
      return (itself.empty() ? "a file" : "its file" + itself) + whose + " with " +
             std::to_string(open.links) +
             " hard links in a directory others may write, not read: anyone there may have "
             "linked it, so " +
             (names_settings_file(name_of(path)) ? "a settings file is read only with one link"
                                                 : "only one the reader's or the directory "
                                                   "owner's that everyone may read is");
    case Refusal::none:
      break;
  }
  if (open.not_regular_file) {
    return "not a regular file";
  }
  return std::strerror(open.error);
}

}  // namespace tav::posix
