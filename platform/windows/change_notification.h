// The change watch on Windows: ReadDirectoryChangesW on the board's system directory,
// for file names made, removed or renamed and for writes. The system tells of every
// file there, the BBS's own and the monitor's output when it is redirected into the
// directory; the names it gives are sorted here, so that only the board's files
// (ONLINE.PRO, USERDOES.* in any letter case) and the log files kept in that directory
// bring news, as the POSIX watch does. A writer's temporary renamed onto an activity
// file is shown at once; a file written in place once the board is quiet; the
// on-line list with the longest settle; while a writer's temporary for a watched
// file is there, its replacement is under way. A log file in another directory
// changes on screen at the DELAY refreshes. When the system's record of the changes
// ran over, every file may have changed. A watch that cannot be made (a missing
// directory) or is lost leaves the monitor to DELAY until set_up_again makes it again.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "core/change_watch.h"
#include "monitor/settings.h"

namespace tav::windows {

class ChangeNotification : public ChangeWatch {
 public:
  /// Watches the board in `system_dir` (ending in a separator, or empty for the
  /// current directory) and the log files of `settings` kept there. Nothing is set up
  /// before set_up_again.
  ChangeNotification(const MonitorSettings& settings, std::string_view system_dir);
  ~ChangeNotification() override;
  ChangeNotification(const ChangeNotification&) = delete;
  ChangeNotification& operator=(const ChangeNotification&) = delete;

  bool watching() const override;
  void set_up_again() override;
  void wake_on_news(bool wake) override { wake_ = wake; }
  News take_news() override;

  /// The handle (a HANDLE) a wait ends on when the system tells of a change in the
  /// directory; null when the wait should not end for news (not asked to, or nothing
  /// set up). A change to no watched file wakes the wait and brings no news.
  void* wake_handle() const;
  /// The handle (a HANDLE) signalled when the system told of changes, the same for the
  /// watch's life, while watching; INVALID_HANDLE_VALUE (kNoNewsHandle) while nothing
  /// is watched.
  std::intptr_t news_handle() const override;

 private:
  struct Read;
  /// Asks the system for the next changes; false when the directory is gone.
  bool read_changes();
  /// Takes the read the system completed into `news` and asks for the next changes.
  void take_read(News& news);
  /// Takes the change `action` of the file `name` into `news`.
  void take_change(unsigned long action, const std::string& name, News& news);
  /// True when `upper` (a name in upper case) is a file the monitor shows.
  bool is_watched(const std::string& upper) const;
  void close();

  std::string directory_;
  std::set<std::string> log_names_;    ///< the log files kept in the directory, in upper case
  std::set<std::string> temporaries_;  ///< writers' temporaries of watched files
  std::unique_ptr<Read> read_;
  bool wake_ = false;
};

}  // namespace tav::windows
