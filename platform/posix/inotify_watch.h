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
//
// Besides the news, the watch tells which nodes' files changed (take_changed_nodes),
// so that a reader of many nodes (tavweb) reads only those while the watch can vouch
// for them: every node after the on-line list changed, a lost watch or lost events,
// and every node of a file on a directory whose other machines' writes raise no event.
#pragma once

#include <cstdint>
#include <map>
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

  /// The nodes (1 to LINES) whose files changed in the news taken since the last call;
  /// true, and none given, when any node's may have (the on-line list changed, the
  /// system directory is not watched or lies on a network file system, events were
  /// lost; always at the first call). A node whose log file's directory is not
  /// watched, or lies on a network file system, is in every answer.
  bool take_changed_nodes(void (*changed)(void* context, int node), void* context) override;
  /// True while every watched directory is watched and lies on no network file
  /// system: every change of every node's files then raises news.
  bool sees_every_change() const override;

  /// The descriptor a wait polls to end when news arrives; -1 when the wait should
  /// not end for news (not asked to, or nothing set up).
  int wake_descriptor() const { return wake_ ? descriptor_ : -1; }
  /// The inotify instance's descriptor, readable when news waits; the same from the
  /// first set_up_again that made it to the end of the watch; -1 before.
  std::intptr_t news_handle() const override { return descriptor_; }

 private:
  struct Directory {
    std::string key;           ///< as DirectoryListings keys it: "" or ending in "/"
    bool board_files = false;  ///< ONLINE.PRO and USERDOES.* are watched in it
    /// Other watched names, in upper case, with the nodes whose log each is.
    std::map<std::string, std::vector<int>> names;
    int watch = -1;                     ///< the inotify watch; -1 while it is not set
    std::set<std::string> temporaries;  ///< writers' temporaries of watched files
    bool remote = false;  ///< on a network file system: other machines' writes go unseen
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
  /// Notes that watched file `upper` (in upper case) of `directory` changed.
  void note_changed(const Directory& directory, const std::string& upper);
  /// Notes that any watched file of `directory` may have changed.
  void note_every_change(const Directory& directory);
  /// Ends the watch of `directory`; `remove`: it is still set in the kernel.
  void lose(Directory& directory, bool remove);
  /// Ends every watch: events were lost.
  void lose_every_watch();

  DirectoryListings& listings_;
  std::vector<Directory> directories_;
  int descriptor_ = -1;
  bool wake_ = false;
  int lines_;                       ///< LINES: the nodes there are
  bool every_node_changed_ = true;  ///< since the last take_changed_nodes
  std::set<int> changed_nodes_;     ///< since the last take_changed_nodes
};

}  // namespace tav::posix
