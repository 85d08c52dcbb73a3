#include "platform/windows/change_notification.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace tav::windows {

ChangeNotification::ChangeNotification(std::string_view system_dir)
    : directory_(system_dir.empty() ? std::string_view(".") : system_dir),
      handle_(INVALID_HANDLE_VALUE) {}

ChangeNotification::~ChangeNotification() {
  close();
}

void ChangeNotification::close() {
  if (handle_ != INVALID_HANDLE_VALUE) {
    ::FindCloseChangeNotification(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }
}

bool ChangeNotification::watching() const {
  return handle_ != INVALID_HANDLE_VALUE;
}

void ChangeNotification::set_up_again() {
  if (watching()) {
    return;
  }
  const std::wstring directory = long_path(directory_);
  if (directory.empty()) {
    return;
  }
  handle_ = ::FindFirstChangeNotificationW(
      directory.c_str(), FALSE,
      FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE);
}

ChangeWatch::News ChangeNotification::take_news() {
  News news;
  if (watching() && ::WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0) {
    news.changed = true;
    // Which file changed and how is not told: an on-line list change among them is
    // given its time for the caller's activity file.
    news.settle = News::Settle::pair;
    // The next change signals it again; a directory gone makes this fail.
    if (!::FindNextChangeNotification(handle_)) {
      close();
    }
  }
  return news;
}

void* ChangeNotification::wake_handle() const {
  return wake_ && watching() ? handle_ : nullptr;
}

}  // namespace tav::windows
