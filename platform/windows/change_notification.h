// The change watch on Windows: a change notification (FindFirstChangeNotificationW)
// on the board's system directory, for file names made, removed or renamed and for
// writes. It says only that something in the directory changed, not what: a change
// to any file there (the BBS's own) brings a refresh soon too, and a writer's
// replacement under way is not told apart, so every change waits out the longest
// settle of the monitor's timing (that of an on-line list change). A log file in another
// directory changes on screen at the DELAY refreshes. A notification that cannot be
// made (a missing directory) or is lost leaves the monitor to DELAY until
// set_up_again makes it again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/change_watch.h"

namespace tav::windows {

class ChangeNotification : public ChangeWatch {
 public:
  /// Watches `system_dir` (ending in a separator, or empty for the current
  /// directory). Nothing is set up before set_up_again.
  explicit ChangeNotification(std::string_view system_dir);
  ~ChangeNotification() override;
  ChangeNotification(const ChangeNotification&) = delete;
  ChangeNotification& operator=(const ChangeNotification&) = delete;

  bool watching() const override;
  void set_up_again() override;
  void wake_on_news(bool wake) override { wake_ = wake; }
  News take_news() override;

  /// The handle (a HANDLE) a wait ends on when news arrives; null when the wait
  /// should not end for news (not asked to, or nothing set up).
  void* wake_handle() const;
  /// The notification's handle (a HANDLE) while watching, whether or not asked to
  /// wake; INVALID_HANDLE_VALUE (kNoNewsHandle) while nothing is watched.
  std::intptr_t news_handle() const override { return reinterpret_cast<std::intptr_t>(handle_); }

 private:
  void close();

  std::string directory_;
  void* handle_;  ///< INVALID_HANDLE_VALUE while nothing is watched
  bool wake_ = false;
};

}  // namespace tav::windows
