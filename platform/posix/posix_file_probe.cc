/*
 * Looks a file up by its exact path, then ignoring letter case, and judges whether it is readable
 * by opening it. find and probe share found_path, whose empty result means that nothing was found.
 */
#include "platform/posix/posix_file_probe.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/guarded_open.h"

namespace tav::posix {

std::string why_unreadable(const std::string& path) {
  const GuardedOpen opened = open_guarded(path);
  if (opened.descriptor < 0) {
    return why_not_opened(path, opened);
  }
  ::close(opened.descriptor);
  return {};
}

std::string PosixFileProbe::found_path(const char* path) {
  struct stat status {};
  // lstat does not follow a symbolic link, so one whose target is gone still counts as found.
  return ::lstat(path, &status) == 0 ? std::string(path) : listings_.find_ignoring_case(path);
}

void PosixFileProbe::find(const char* path, TextSink found) {
  const std::string name = found_path(path);
  // With no match the path is handed back as given.
  found.assign(name.empty() ? std::string_view(path) : std::string_view(name));
}

FileProbe::State PosixFileProbe::probe(const char* path, TextSink reason) {
  const std::string found = found_path(path);
  if (found.empty()) {
    return State::missing;
  }
  const std::string why = why_unreadable(found);
  if (why.empty()) {
    return State::readable;
  }
  reason.assign(why);
  return State::unreadable;
}

}  // namespace tav::posix
