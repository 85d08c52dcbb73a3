/*
 * Serves reads and replacements from two tables whose numbers come from one counter, so a number
 * is never in both. A read goes through open_read, size and read_at to close; a replacement
 * through begin_replacement and write to a commit or an abandon, either of which drops the entry.
 * Failures passed through failed() leave their error code in last_error_, from which last_failure
 * makes the text and the hint whether another try may succeed.
 */
#include "platform/windows/windows_files.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace tav::windows {
namespace {

/// True for a failure the next try may not meet: no handle or memory left, a drive's
/// error, or the file held by another program that shares it not (a DOS box or a
/// writer with the file open for a moment), which leaves the file there.
bool may_pass(unsigned long error) {
  switch (error) {
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_NOT_READY:
    case ERROR_GEN_FAILURE:
    case ERROR_READ_FAULT:
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Only the read handles are closed by hand; the replacements go with their unique_ptrs when the
// table is destroyed.
WindowsFileService::~WindowsFileService() {
  for (auto& [handle, file] : open_) {
    ::CloseHandle(file.handle);
  }
}

FileHandle WindowsFileService::open_read(const char* path) {
  const std::wstring name = long_path(path);
  // An empty name need not come from a failed Win32 call, so an error code is set for failed() to
  // pick up.
  if (name.empty()) {
    ::SetLastError(ERROR_INVALID_NAME);
    return failed(kNoFile);
  }
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open.
  const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return failed(kNoFile);
  }
  LARGE_INTEGER size{};
  // Turns away what opened but is not on a disk. The error is set after CloseHandle, which could
  // change it.
  if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileSizeEx(handle, &size)) {
    ::CloseHandle(handle);
    ::SetLastError(ERROR_ACCESS_DENIED);
    return failed(kNoFile);
  }
  const FileHandle file = next_handle_++;
  // The size is taken once, here: size() keeps giving this value even if another program makes the
  // file longer.
  open_[file] = {handle, size.QuadPart};
  return file;
}

FilePosition WindowsFileService::size(FileHandle file) {
  const auto found = open_.find(file);
  return found != open_.end() ? found->second.size : 0;
}

int WindowsFileService::read_at(FileHandle file, FilePosition position, char* buffer, int size) {
  const auto found = open_.find(file);
  if (found == open_.end() || position < 0 || size < 0) {
    return -1;
  }
  OVERLAPPED at{};
  // The 64-bit position is split in two halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
  at.Offset = DWORD(std::uint64_t(position) & 0xffffffffu);
  at.OffsetHigh = DWORD(std::uint64_t(position) >> 32);
  DWORD count = 0;
  if (!::ReadFile(found->second.handle, buffer, DWORD(size), &count, &at)) {
    // A read that starts at or past the end fails with ERROR_HANDLE_EOF when an offset is given;
    // that counts as 0 bytes, not as an error.
    return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  }
  return int(count);
}

void WindowsFileService::close(FileHandle file) {
  const auto found = open_.find(file);
  if (found != open_.end()) {
    ::CloseHandle(found->second.handle);
    open_.erase(found);
  }
}

FileHandle WindowsFileService::begin_replacement(const char* path) {
  auto replacement = std::make_unique<FileReplacement>();
  if (!replacement->begin(path)) {
    return failed(kNoFile);
  }
  const FileHandle file = next_handle_++;
  replacements_[file] = std::move(replacement);
  return file;
}

bool WindowsFileService::write(FileHandle file, const char* data, int size) {
  const auto found = replacements_.find(file);
  return (found != replacements_.end() && size >= 0 && found->second->write(data, size)) ||
         failed(false);
}

bool WindowsFileService::commit_replacement(FileHandle file) {
  const auto found = replacements_.find(file);
  if (found == replacements_.end()) {
    return false;
  }
  // failed() runs only when the commit fails, and before the erase, since destroying the
  // replacement could change the last error. The entry goes either way, so a number cannot be
  // committed twice.
  const bool committed = found->second->commit() || failed(false);
  replacements_.erase(found);
  return committed;
}

void WindowsFileService::abandon_replacement(FileHandle file) {
  replacements_.erase(file);
}

FileFailure WindowsFileService::last_failure() const {
  char text[256];
  // Without IGNORE_INSERTS a message holding "%1" would ask for arguments that are not given. If
  // no message is found, length is 0 and the reason stays empty.
  const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, last_error_, 0, text, sizeof text, nullptr);
  reason_.assign(text, length);
  while (!reason_.empty() && (reason_.back() == '\n' || reason_.back() == '\r' ||
                              reason_.back() == '.' || reason_.back() == ' ')) {
    reason_.pop_back();  // the system's message ends in a full stop and a line end
  }
  const bool not_found = last_error_ == ERROR_FILE_NOT_FOUND || last_error_ == ERROR_PATH_NOT_FOUND;
  return {not_found, reason_, may_pass(last_error_)};
}

}  // namespace tav::windows
