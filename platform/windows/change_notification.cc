#include "platform/windows/change_notification.h"

#include <windows.h>

#include <algorithm>

#include "core/board_files.h"
#include "core/writer_temporaries.h"
#include "platform/windows/wide_text.h"

namespace tav::windows {
namespace {

/// Completed reads taken into one piece of news at most, so that a directory that
/// never falls quiet still lets the monitor go on.
constexpr int kReadsAtOnce = 64;

constexpr DWORD kChanges =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;

/// `name` with its ASCII letters in upper case.
std::string upper_case(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), ascii_upper);
  return name;
}

/// The long form of the directory `path` names, ending in "\"; empty when it has none.
std::wstring directory_form(std::string_view path) {
  std::wstring full = long_path(path);
  if (!full.empty() && full.back() != L'\\') {
    full += L'\\';
  }
  return full;
}

bool same_ignoring_case(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) ==
         CSTR_EQUAL;
}

}  // namespace

/// The read of changes under way: the directory, the event the system signals when it
/// told of changes, and the room they are told in.
struct ChangeNotification::Read {
  HANDLE directory = INVALID_HANDLE_VALUE;
  HANDLE told = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  OVERLAPPED overlapped{};
  alignas(DWORD) char changes[64 * 1024];  // the most a read over the network takes

  ~Read() {
    if (told != nullptr) {
      ::CloseHandle(told);
    }
  }
};

ChangeNotification::ChangeNotification(const MonitorSettings& settings, std::string_view system_dir)
    : directory_(system_dir.empty() ? std::string_view(".") : system_dir),
      read_(std::make_unique<Read>()) {
  const std::wstring board = directory_form(directory_);
  const int log_nodes = std::min<std::int32_t>(settings.LINES, kMaxLogNodes);
  for (int node = 1; node <= log_nodes; ++node) {
    const std::wstring log = long_path(settings.LOGFILE[std::size_t(node - 1)].view());
    const std::size_t separator = log.find_last_of(L'\\');
    if (!board.empty() && separator != std::wstring::npos &&
        same_ignoring_case(log.substr(0, separator + 1), board)) {
      log_names_.insert(upper_case(utf8_of(log.substr(separator + 1))));
    }
  }
}

ChangeNotification::~ChangeNotification() {
  close();
}

void ChangeNotification::close() {
  if (read_->directory != INVALID_HANDLE_VALUE) {
    ::CancelIoEx(read_->directory, &read_->overlapped);
    DWORD ignored = 0;
    ::GetOverlappedResult(read_->directory, &read_->overlapped, &ignored, TRUE);
    ::CloseHandle(read_->directory);
    read_->directory = INVALID_HANDLE_VALUE;
  }
  temporaries_.clear();
}

bool ChangeNotification::watching() const {
  return read_->directory != INVALID_HANDLE_VALUE;
}

void ChangeNotification::set_up_again() {
  if (watching() || read_->told == nullptr) {
    return;
  }
  const std::wstring directory = long_path(directory_);
  if (directory.empty()) {
    return;
  }
  read_->directory =
      ::CreateFileW(directory.c_str(), FILE_LIST_DIRECTORY,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  if (watching() && !read_changes()) {
    close();
  }
}

bool ChangeNotification::read_changes() {
  ::ResetEvent(read_->told);
  read_->overlapped = OVERLAPPED{};
  read_->overlapped.hEvent = read_->told;
  return ::ReadDirectoryChangesW(read_->directory, read_->changes, sizeof read_->changes, FALSE,
                                 kChanges, nullptr, &read_->overlapped, nullptr) != 0;
}

bool ChangeNotification::is_watched(const std::string& upper) const {
  return upper == kOnlineListName || names_activity_file(upper) || log_names_.count(upper) != 0;
}

void ChangeNotification::take_change(unsigned long action, const std::string& name, News& news) {
  const std::string upper = upper_case(name);
  if (is_watched(upper)) {
    // A rename onto the name puts a whole file there; any other change may be a file
    // written in place, half written yet.
    news.add(upper == kOnlineListName                 ? News::Settle::pair
             : action == FILE_ACTION_RENAMED_NEW_NAME ? News::Settle::none
                                                      : News::Settle::quiet);
    return;
  }
  const std::string_view replaced = file_of_temporary(name);
  if (!replaced.empty() && is_watched(upper_case(std::string(replaced)))) {
    news.add(News::Settle::none);  // the temporary's presence holds the refresh
    if (action == FILE_ACTION_ADDED || action == FILE_ACTION_RENAMED_NEW_NAME) {
      temporaries_.insert(name);
    } else if (action == FILE_ACTION_REMOVED || action == FILE_ACTION_RENAMED_OLD_NAME) {
      temporaries_.erase(name);
    }
  }
}

ChangeWatch::News ChangeNotification::take_news() {
  News news;
  // Each read the system has completed, until none waits: what one write told in
  // several parts is one piece of news.
  for (int reads = 0;
       reads < kReadsAtOnce && watching() && ::WaitForSingleObject(read_->told, 0) == WAIT_OBJECT_0;
       ++reads) {
    take_read(news);
  }
  news.writing = !temporaries_.empty();
  return news;
}

void ChangeNotification::take_read(News& news) {
  DWORD size = 0;
  const bool read = ::GetOverlappedResult(read_->directory, &read_->overlapped, &size, FALSE);
  if (!read && ::GetLastError() != ERROR_NOTIFY_ENUM_DIR) {
    close();  // the directory is gone
    news.add(News::Settle::quiet);
    return;
  }
  if (!read || size == 0) {
    // More changes than the system could keep: any file may have changed.
    temporaries_.clear();
    news.add(News::Settle::pair);
  }
  for (DWORD at = 0; read && size != 0 && at + sizeof(FILE_NOTIFY_INFORMATION) <= size;) {
    const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(read_->changes + at);
    take_change(
        change->Action,
        utf8_of(std::wstring_view(change->FileName, change->FileNameLength / sizeof(WCHAR))), news);
    if (change->NextEntryOffset == 0) {
      break;
    }
    at += change->NextEntryOffset;
  }
  if (!read_changes()) {
    close();
    news.add(News::Settle::quiet);
  }
}

void* ChangeNotification::wake_handle() const {
  return wake_ && watching() ? read_->told : nullptr;
}

std::intptr_t ChangeNotification::news_handle() const {
  return watching() ? reinterpret_cast<std::intptr_t>(read_->told) : kNoNewsHandle;
}

}  // namespace tav::windows
