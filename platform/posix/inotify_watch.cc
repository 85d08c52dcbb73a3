#include "platform/posix/inotify_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "core/board_files.h"
#include "core/writer_temporaries.h"
#include "platform/posix/path_names.h"
#include "platform/posix/remote_file_system.h"

namespace tav::posix {
namespace {

/// Entries made, removed, renamed or written, and the end of the directory itself.
constexpr std::uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                  IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR |
                                  IN_EXCL_UNLINK;
// A rename arrives as two events, IN_MOVED_FROM for the old name and IN_MOVED_TO for the new one,
// so each half counts as a plain removal or addition.
constexpr std::uint32_t kAdded = IN_CREATE | IN_MOVED_TO;
constexpr std::uint32_t kRemoved = IN_DELETE | IN_MOVED_FROM;
// The kernel sends IN_IGNORED and IN_UNMOUNT unasked, which is why kEvents does not list them.
constexpr std::uint32_t kDirectoryGone = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

/// The node whose activity file `upper` (a name in upper case) is; 0 for none: the
/// extension must be the node's number as activity_file_path writes it.
int node_of_activity_file(const std::string& upper) {
  if (!names_activity_file(upper)) {
    return 0;
  }
  const std::string_view number = std::string_view(upper).substr(kActivityFileStem.size());
  int node = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), node);
  const bool exact = error == std::errc() && end == number.data() + number.size() &&
                     std::to_string(node) == number;
  return exact ? node : 0;
}

}  // namespace

InotifyWatch::InotifyWatch(const MonitorSettings& settings, std::string_view system_dir,
                           DirectoryListings& listings)
    : listings_(listings), lines_(settings.LINES) {
  watched_directory(std::string(system_dir)).board_files = true;
  const int log_nodes = std::min<std::int32_t>(settings.LINES, kMaxLogNodes);
  for (int node = 1; node <= log_nodes; ++node) {
    const std::string file(settings.LOGFILE[std::size_t(node - 1)].view());
    if (!file.empty()) {
      watched_directory(file).names[upper_case(name_of(file))].push_back(node);
    }
  }
  for (Directory& directory : directories_) {
    directory.remote = !remote_file_system(directory.key.empty() ? "." : directory.key).empty();
  }
}

InotifyWatch::~InotifyWatch() {
  for (Directory& directory : directories_) {
    // Closing the descriptor drops the kernel's watches, so none is removed singly, but the
    // listings must still hear that they are no longer kept up to date. They have to outlive this
    // object.
    lose(directory, false);
  }
  if (descriptor_ >= 0) {
    ::close(descriptor_);
  }
}

// The reference holds only until the next call, since a new entry may move the others in the
// vector.
InotifyWatch::Directory& InotifyWatch::watched_directory(const std::string& path) {
  const std::string key = directory_of(path);
  for (Directory& directory : directories_) {
    if (directory.key == key) {
      return directory;
    }
  }
  Directory& added = directories_.emplace_back();
  added.key = key;
  return added;
}

bool InotifyWatch::watching() const {
  return descriptor_ >= 0 && directories_.front().watch >= 0;
}

void InotifyWatch::set_up_again() {
  if (descriptor_ < 0) {
    descriptor_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor_ < 0) {
      return;
    }
  }
  for (Directory& directory : directories_) {
    if (directory.watch < 0) {
      const char* path = directory.key.empty() ? "." : directory.key.c_str();
      directory.watch = ::inotify_add_watch(descriptor_, path, kEvents);
      if (directory.watch >= 0) {
        directory.temporaries.clear();
        listings_.set_watched(directory.key, true);
        note_every_change(directory);  // what changed while it was not watched went unseen
      }
    }
  }
}

bool InotifyWatch::is_watched(const Directory& directory, std::string_view name) {
  const std::string upper = upper_case(std::string(name));
  return (directory.board_files && (upper == kOnlineListName || names_activity_file(upper))) ||
         directory.names.count(upper) != 0;
}

void InotifyWatch::note_changed(const Directory& directory, const std::string& upper) {
  if (directory.board_files && upper == kOnlineListName) {
    every_node_changed_ = true;  // a name may have moved to any node
  } else if (directory.board_files && names_activity_file(upper)) {
    const int node = node_of_activity_file(upper);
    if (node >= 1 && node <= lines_) {
      changed_nodes_.insert(node);
    }
  }
  const auto log = directory.names.find(upper);
  if (log != directory.names.end()) {
    changed_nodes_.insert(log->second.begin(), log->second.end());
  }
}

void InotifyWatch::note_every_change(const Directory& directory) {
  if (directory.board_files) {
    every_node_changed_ = true;
  }
  for (const auto& [name, nodes] : directory.names) {
    changed_nodes_.insert(nodes.begin(), nodes.end());
  }
}

bool InotifyWatch::sees_every_change() const {
  return descriptor_ >= 0 &&
         std::all_of(directories_.begin(), directories_.end(), [](const Directory& directory) {
           return directory.watch >= 0 && !directory.remote;
         });
}

bool InotifyWatch::take_changed_nodes(void (*changed)(void* context, int node), void* context) {
  for (const Directory& directory : directories_) {
    if (directory.watch < 0 || directory.remote) {
      note_every_change(directory);
    }
  }
  const bool every = every_node_changed_;
  if (!every) {
    for (int node : changed_nodes_) {
      changed(context, node);
    }
  }
  every_node_changed_ = false;
  changed_nodes_.clear();
  return every;
}

void InotifyWatch::take_event(Directory& directory, std::uint32_t mask, const std::string& name,
                              News& news) {
  if (mask & kDirectoryGone) {
    lose(directory, (mask & IN_IGNORED) == 0);
    news.add(News::Settle::quiet);
    return;
  }
  if (name.empty()) {
    return;
  }
  if (mask & kAdded) {
    listings_.entry_added(directory.key, name);
  } else if (mask & kRemoved) {
    listings_.entry_removed(directory.key, name);
  }
  if (is_watched(directory, name)) {
    note_changed(directory, upper_case(name));
    news.add(settle_of(directory, mask, name));
    return;
  }
  const std::string_view replaced = file_of_temporary(name);
  if (!replaced.empty() && is_watched(directory, replaced)) {
    news.add(News::Settle::none);  // the temporary's presence holds the refresh
    if (mask & kAdded) {
      directory.temporaries.insert(name);
    } else if (mask & kRemoved) {
      directory.temporaries.erase(name);
    }
  }
}

ChangeWatch::News::Settle InotifyWatch::settle_of(const Directory& directory, std::uint32_t mask,
                                                  const std::string& name) {
  if (directory.board_files && upper_case(name) == kOnlineListName) {
    return News::Settle::pair;
  }
  // A rename onto the name puts a whole file there; the close of a file written in
  // place follows the writes that told of it (a writer's check that it may write the
  // file opens and closes it without writing).
  return mask & (IN_MOVED_TO | IN_CLOSE_WRITE) ? News::Settle::none : News::Settle::quiet;
}

ChangeWatch::News InotifyWatch::take_news() {
  News news;
  bool overflowed = false;
  // Room for many events at once, aligned as the kernel writes them.
  alignas(inotify_event) static std::array<char, 64 * 1024> buffer;
  while (descriptor_ >= 0) {
    const ssize_t count = ::read(descriptor_, buffer.data(), buffer.size());
    if (count <= 0) {
      if (count < 0 && errno == EINTR) {
        continue;
      }
      break;  // EAGAIN: nothing more
    }
    for (ssize_t at = 0; at < count;) {
      inotify_event event;
      std::memcpy(&event, buffer.data() + at, sizeof event);
      const char* name = buffer.data() + at + sizeof event;
      at += ssize_t(sizeof event + event.len);
      if (event.mask & IN_Q_OVERFLOW) {
        lose_every_watch();
        overflowed = true;
        news.add(News::Settle::quiet);
        continue;
      }
      // Two keys for one directory ("./" and "") share one watch.
      for (Directory& directory : directories_) {
        if (directory.watch == event.wd) {
          take_event(directory, event.mask, event.len > 0 ? std::string(name) : std::string(),
                     news);
        }
      }
    }
  }
  if (overflowed) {
    // The queue ran over, not the board away: the watch is set up again at once, before
    // the refresh this news asks for reads the board, so that no change after the
    // overflow is missed and none waits for the next DELAY refresh.
    set_up_again();
  }
  for (const Directory& directory : directories_) {
    news.writing = news.writing || !directory.temporaries.empty();
  }
  return news;
}

void InotifyWatch::lose(Directory& directory, bool remove) {
  if (directory.watch >= 0) {
    if (remove && descriptor_ >= 0) {
      ::inotify_rm_watch(descriptor_, directory.watch);
    }
    directory.watch = -1;
    directory.temporaries.clear();
    listings_.set_watched(directory.key, false);
    note_every_change(directory);
  }
}

void InotifyWatch::lose_every_watch() {
  // The instance stays, so that its descriptor is the same for the watch's life; the
  // events still queued for the old watches match none of the new ones.
  for (Directory& directory : directories_) {
    lose(directory, true);
  }
}

}  // namespace tav::posix
