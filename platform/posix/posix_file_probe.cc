/*
 * Tells a missing board file from one that is there but cannot be read, by opening it as the
 * readers do and closing it at once. Both find and probe go through open_as_readers_do, which
 * yields the spelling that the result belongs to.
 */
#include "platform/posix/posix_file_probe.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/posix_files.h"

namespace tav::posix {

std::string why_unreadable(const std::string& path) {
  const GuardedOpen opened = open_guarded(path);
  if (opened.descriptor < 0) {
    return why_not_opened(path, opened);
  }
  ::close(opened.descriptor);
  return {};
}

GuardedOpen PosixFileProbe::open_as_readers_do(const char* path, std::string& found) {
  GuardedOpen opened = open_any_spelling(path, listings_, walked_, found);
  if (opened.descriptor >= 0) {
    ::close(opened.descriptor);
    opened.descriptor = -1;
    // The zero error is what probe takes as readable.
    opened.error = 0;
  }
  return opened;
}

void PosixFileProbe::find(const char* path, TextSink found) {
  std::string name;
  open_as_readers_do(path, name);
  found.assign(name);
}

FileProbe::State PosixFileProbe::probe(const char* path, TextSink reason) {
  std::string found;
  const GuardedOpen opened = open_as_readers_do(path, found);
  struct stat status {};
  // lstat does not follow a link, so a link without a target is not missing.
  if (::lstat(found.c_str(), &status) != 0) {
    return State::missing;
  }
  if (opened.error == 0) {
    return State::readable;
  }
  reason.assign(why_not_opened(found, opened));
  return State::unreadable;
}

}  // namespace tav::posix
