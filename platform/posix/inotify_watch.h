// The change watch on Linux: inotify on the board's system directory (ONLINE.PRO and
// USERDOES.* in any letter case) and on the directories of the log files. It tells
// the monitor when one of those files changed and how (renamed onto whole, written in
// place, or the on-line list), or when a writer's temporary for one of them is there
// (its replacement is under way), and it keeps the directory
// listings of the case-insensitive lookup up to date from the names of every entry
// added or removed, so that they are never read again while the watch holds.
//
// A watch that cannot be set up (no inotify instance left, a missing directory) or is
// lost (the directory removed or renamed, more events than the kernel could queue)
// leaves the monitor to its DELAY refreshes; set_up_again sets it once more when the
// directory is back. Writes made on other machines to a shared directory raise no
// event at all (see remote_file_system.h).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/change_watch.h"
#include "monitor/settings.h"
#include "platform/posix/directory_listings.h"

namespace tav::posix {

class InotifyWatch : public ChangeWatch {
 public:
  /// Watches the board in `system_dir` (ending in a separator) and the log files of
  /// `settings`, telling `listings` of every entry added to or removed from those
  /// directories. Nothing is set up before set_up_again.
  InotifyWatch(const MonitorSettings& settings, std::string_view system_dir,
               DirectoryListings& listings);
  ~InotifyWatch() override;
  InotifyWatch(const InotifyWatch&) = delete;
  InotifyWatch& operator=(const InotifyWatch&) = delete;

  /// True while the system directory is watched. A log file whose directory is not
  /// watched (missing, lost) changes on screen at the DELAY refreshes.
  bool watching() const override;
  void set_up_again() override;
  void wake_on_news(bool wake) override { wake_ = wake; }
  News take_news() override;

  /// The descriptor a wait polls to end when news arrives; -1 when the wait should
  /// not end for news (not asked to, or nothing set up).
  int wake_descriptor() const { return wake_ ? descriptor_ : -1; }
  /// The inotify instance's descriptor, readable when news waits; the same from the
  /// first set_up_again that made it to the end of the watch; -1 before.
  std::intptr_t news_handle() const override { return descriptor_; }

 private:
  struct Directory {
    std::string key;                    ///< as DirectoryListings keys it: "" or ending in "/"
    bool board_files = false;           ///< ONLINE.PRO and USERDOES.* are watched in it
    std::set<std::string> names;        ///< other watched names, in upper case
    int watch = -1;                     ///< the inotify watch; -1 while it is not set
    std::set<std::string> temporaries;  ///< writers' temporaries of watched files
  };
  /// The directory of `path`, added when new.
  Directory& watched_directory(const std::string& path);
  /// True when `name` (as on disk) is a watched file of `directory`.
  static bool is_watched(const Directory& directory, std::string_view name);
  /// What a refresh must wait for after the event `mask` on the watched file `name`.
  static News::Settle settle_of(const Directory& directory, std::uint32_t mask,
                                const std::string& name);
  /// Takes one event's news into `news`.
  void take_event(Directory& directory, std::uint32_t mask, const std::string& name, News& news);
  /// Ends the watch of `directory`; `remove`: it is still set in the kernel.
  void lose(Directory& directory, bool remove);
  /// Ends every watch: events were lost.
  void lose_every_watch();

  DirectoryListings& listings_;
  std::vector<Directory> directories_;
  int descriptor_ = -1;
  bool wake_ = false;
};

}  // namespace tav::posix
