/*
 * Replaces a file's content as a whole: begin() settles the target's exact name and attributes,
 * write() only gathers bytes in memory, and commit() puts them on disk. The commit first writes a
 * temporary in the target's own directory and moves it over the target, so that a reader finds
 * either the old content or the new. When that fails, it writes into the target itself. Both ways
 * rely on what begin() found, so begin() must have succeeded first.
 */
#include "platform/windows/file_replacement.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "core/writer_temporaries.h"
#include "platform/windows/wide_text.h"

namespace tav::windows {
namespace {

// Lets the target be opened in place while other programs have it open, and lets them go on
// opening it during the write.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool write_whole(HANDLE file, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    DWORD written = 0;
    // A call may write fewer bytes than asked, so the loop goes on from where it stopped. Zero
    // bytes written counts as a failure, or the loop might never end; empty content succeeds
    // without a call.
    if (!::WriteFile(file, content.data() + done, DWORD(content.size() - done), &written,
                     nullptr) ||
        written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

/// `name` with its ASCII letters in upper case, as a DOS program names a new file.
std::wstring upper_case(std::wstring name) {
  for (wchar_t& c : name) {
    if (c >= L'a' && c <= L'z') {
      c = wchar_t(c - L'a' + L'A');
    }
  }
  return name;
}

/// This machine's name as a part of a file name.
std::string machine_name() {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof name;
  Text<64> part;
  append_machine_part(part.sink(), ::GetComputerNameA(name, &size) ? name : "");
  return std::string(part.view());
}

/// The temporaries of one directory, for the writers' rule of core/writer_temporaries.h.
class DirectoryTemporaries : public TemporaryFiles {
 public:
  // Keeps a reference, so the directory string must outlive this object; commit_atomic passes its
  // own member.
  explicit DirectoryTemporaries(const std::wstring& directory) : directory_(directory) {}

  /// The handle of the file made, INVALID_HANDLE_VALUE before one is.
  HANDLE handle() const { return handle_; }

  Made make_new(const char* name) override {
    // Shared for reading alone: while the writer holds it, no other writer removes it.
    handle_ = ::CreateFileW(path_of(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ != INVALID_HANDLE_VALUE) {
      return Made::made;
    }
    const DWORD error = ::GetLastError();
    // A name in use is told apart from other failures, so that the caller can tell when another
    // name may help.
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Made::name_taken
                                                                       : Made::failed;
  }
  bool modified_seconds(const char* name, std::int64_t& seconds) override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    constexpr DWORD kNoFile =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;
    if (!::GetFileAttributesExW(path_of(name).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & kNoFile) != 0) {
      return false;
    }
    // The two halves form one 64-bit count: 25000000 ticks are 2.5 s and give 2 here, as the
    // division drops the fraction.
    const std::uint64_t ticks = (std::uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                data.ftLastWriteTime.dwLowDateTime;
    seconds = std::int64_t(ticks / 10000000);  // FILETIME counts 100 ns
    return true;
  }
  void remove(const char* name) override { ::DeleteFileW(path_of(name).c_str()); }

 private:
  std::wstring path_of(const char* name) const { return directory_ + wide_of(name); }

  const std::wstring& directory_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace

bool FileReplacement::begin(std::string_view path) {
  const std::wstring full = long_path(path);
  const std::size_t separator = full.find_last_of(L'\\');
  // Each refusal sets the error its message names, as the system's own calls do.
  if (full.empty() || separator == std::wstring::npos || separator + 1 == full.size()) {
    ::SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  directory_ = full.substr(0, separator + 1);
  std::wstring name = full.substr(separator + 1);
  // FindFirstFileW below would take these as a pattern and could settle on some other file that
  // matches.
  if (name.find_first_of(L"*?") != std::wstring::npos) {
    ::SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(full.c_str(), &found);
  exists_ = search != INVALID_HANDLE_VALUE;
  if (exists_) {
    ::FindClose(search);
    attributes_ = found.dwFileAttributes;
    if ((attributes_ &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE)) != 0) {
      ::SetLastError(ERROR_ACCESS_DENIED);  // what opening it for writing would give
      return false;
    }
    // The directory's own spelling is taken over, so replacing a file keeps the case of its name:
    // a path ending in userdoes.1 finds USERDOES.1 if it is stored so.
    name = found.cFileName;
  } else {
    name = upper_case(name);
  }
  target_ = directory_ + name;
  content_.clear();
  return true;
}

bool FileReplacement::write(const char* data, int size) {
  // The size must not be negative, as the cast would turn it into a huge count.
  content_.append(data, std::size_t(size));
  return true;
}

bool FileReplacement::commit() {
  return commit_atomic() || commit_in_place();
}

bool FileReplacement::commit_atomic() {
  // Shared by all replacements in the process. Each commit moves it on by 100, so successive
  // commits start at 0, 100, 200 and so on, even from several threads.
  static std::atomic<std::uint32_t> counter{0};
  static const std::string machine = machine_name();
  DirectoryTemporaries temporaries(directory_);
  PathText made;
  const TemporaryOwner owner{machine, std::uint32_t(::GetCurrentProcessId()),
                             counter.fetch_add(100)};
  if (!make_writer_temporary(temporaries, utf8_of(target_.substr(directory_.size())), owner,
                             made)) {
    return false;
  }
  const std::wstring temporary = directory_ + wide_of(made.view());
  const HANDLE file = temporaries.handle();
  const bool written = write_whole(file, content_);
  // The handle is shared for reading alone, so it must be closed before the file can be renamed or
  // deleted. A failed close counts as a failed write.
  const bool closed = ::CloseHandle(file) != 0;
  bool placed = false;
  if (written && closed) {
    // A hidden or system target is replaced by the call that carries its attributes over; a plain
    // move would leave it with those of the temporary.
    placed = exists_ && (attributes_ & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0
                 ? ::ReplaceFileW(target_.c_str(), temporary.c_str(), nullptr,
                                  REPLACEFILE_WRITE_THROUGH, nullptr, nullptr) != 0
                 : ::MoveFileExW(temporary.c_str(), target_.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }
  // The temporary is removed before the in-place attempt, so a failed move leaves no stray file
  // behind.
  if (!placed) {
    ::DeleteFileW(temporary.c_str());
    return false;
  }
  // Wine's ReplaceFileW leaves the attributes behind; Windows keeps them itself.
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  if (exists_ && (attributes_ & kKept) != 0) {
    const DWORD now = ::GetFileAttributesW(target_.c_str());
    if (now != INVALID_FILE_ATTRIBUTES && (now & kKept) != (attributes_ & kKept)) {
      ::SetFileAttributesW(target_.c_str(), now | (attributes_ & kKept));
    }
  }
  return true;
}

bool FileReplacement::commit_in_place() {
  const HANDLE file =
      ::CreateFileW(target_.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                    exists_ ? OPEN_EXISTING : CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  // Cuts off what is left of a longer old file: 40 new bytes over 100 old ones would otherwise
  // keep the last 60.
  const bool written = write_whole(file, content_) && ::SetEndOfFile(file) != 0;
  // The close stands first in the condition, so the handle is released even when the write failed.
  return ::CloseHandle(file) != 0 && written;
}

}  // namespace tav::windows
