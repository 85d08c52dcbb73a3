// Replacing one board file whole on Windows, so that a reader sees the old content or
// the new, never a part, wherever Windows allows it:
//
//   atomic    the content goes into a temporary file beside the old one, named by
//             the writers' rule of core/writer_temporaries.h (so the next writer
//             removes one that a writer left when it died, by the same names and
//             the same test as on POSIX), which then takes the old one's place by
//             MoveFileExW(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH); a hidden or system
//             file is replaced by ReplaceFileW instead, which keeps those attributes and the file's
//             security (the attributes are set again where it does not, as under
//             wine).
//   in place  where the rename is refused (a reader that opened the file without
//             delete sharing: a DOS box, a C run time's fopen; a directory that takes
//             no new file), the old file is opened for writing, written over in one
//             call and cut behind the new content, as the DOS writer does.
//
// When neither way works (the file is held open with no write sharing either), the
// commit fails and the writer's next attempt tries again. A read-only file is refused,
// as DOS refuses to open it for writing. An existing file keeps the letter case of its
// name; a new one gets the name in upper case.
#pragma once

#include <string>
#include <string_view>

namespace tav::windows {

class FileReplacement {
 public:
  /// Starts replacing the file `path`; false when it cannot be: a device or a
  /// directory by that name, a read-only file, a name with wildcards.
  bool begin(std::string_view path);
  /// Takes `size` bytes of the new content.
  bool write(const char* data, int size);
  /// Puts the content in place; false when neither way could.
  bool commit();

 private:
  bool commit_atomic();
  bool commit_in_place();

  std::wstring directory_;  ///< in the long form, ending in "\"
  std::wstring target_;     ///< the file's long path, its name as on disk
  bool exists_ = false;
  unsigned long attributes_ = 0;
  std::string content_;
};

}  // namespace tav::windows
