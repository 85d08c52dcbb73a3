/*
 * Plays a disk whose file names ignore letter case. Opening resolves the path to its stored
 * spelling and hands out a number from one counter shared by readers and replacements. Readers
 * look the content up again at each read, while a replacement gathers its bytes aside until the
 * commit puts them in place. Injected faults pass through fail(), whose reason stays in
 * last_failure() until the next such failure, since a success does not clear it.
 */
#include "tests/support/memory_files.h"

#include <algorithm>

#include "core/text.h"

namespace tav {
namespace {

// The index just behind the last slash: 3 for "/b/X", 0 for a path without one.
std::size_t name_start(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

std::string upper_case_name(std::string path) {
  for (std::size_t i = name_start(path); i < path.size(); ++i) {
    path[i] = ascii_upper(path[i]);
  }
  return path;
}

}  // namespace

// An exact match wins over one in other letter case. Failing that, files are tried before
// directories, each in sorted order, so the result is repeatable even where two names differ only
// in case.
std::string MemoryFileService::existing_name(const std::string& path) const {
  if (files.count(path) != 0 || directories.count(path) != 0) {
    return path;
  }
  const std::size_t start = name_start(path);
  const std::string_view directory(path.data(), start);
  const std::string_view name(path.data() + start, path.size() - start);
  // The directory part must match exactly; only the file name ignores case.
  auto same_file = [&](const std::string& candidate) {
    const std::size_t candidate_start = name_start(candidate);
    return std::string_view(candidate.data(), candidate_start) == directory &&
           equals_ignoring_case(std::string_view(candidate).substr(candidate_start), name);
  };
  for (const auto& [candidate, content] : files) {
    if (same_file(candidate)) {
      return candidate;
    }
  }
  for (const std::string& candidate : directories) {
    if (same_file(candidate)) {
      return candidate;
    }
  }
  return {};
}

// Committed and abandoned replacements no longer count. With a disk_room of 10 and 6 bytes
// pending, a write of 4 fits and one of 5 fails.
long MemoryFileService::bytes_pending() const {
  long total = 0;
  for (const auto& [handle, replacement] : replacements_) {
    total += long(replacement.content.size());
  }
  return total;
}

FileHandle MemoryFileService::open_read(const char* path) {
  const std::string name = existing_name(path);
  // This fault comes before the check for a missing file, so even a path that does not exist
  // reports the passing reason.
  if (faults.opens_pass) {
    return fail(kNoFile, false, "Too many open files", true);
  }
  if (name.empty()) {
    return fail(kNoFile, true, "No such file or directory");
  }
  if (faults.unreadable || directories.count(name) != 0) {
    return fail(kNoFile, false, "Permission denied");
  }
  const FileHandle handle = next_handle_++;
  // Directories and unknown names have been turned away above, so files[name] finds an entry and
  // never creates one. The size is fixed here and does not follow a later commit.
  readers_[handle] = Reader{name, FilePosition(files[name].size())};
  return handle;
}

FilePosition MemoryFileService::size(FileHandle file) {
  const auto reader = readers_.find(file);
  return reader == readers_.end() ? 0 : reader->second.size;
}

int MemoryFileService::read_at(FileHandle file, FilePosition position, char* buffer, int size) {
  const auto reader = readers_.find(file);
  if (reader == readers_.end() || position < 0 || size < 0) {
    return -1;
  }
  // The lookup goes by path, so a reader opened before a commit gets the new bytes after it.
  const auto stored = files.find(reader->second.path);
  if (stored == files.end()) {
    return -1;  // removed while open
  }
  const std::string& content = stored->second;
  if (std::size_t(position) >= content.size()) {
    return 0;
  }
  // Near the end the read comes up short: 10 bytes of content, position 8 and size 4 give 2.
  const std::size_t count = std::min(content.size() - std::size_t(position), std::size_t(size));
  content.copy(buffer, count, std::size_t(position));
  return int(count);
}

void MemoryFileService::close(FileHandle file) {
  readers_.erase(file);
}

FileHandle MemoryFileService::begin_replacement(const char* path) {
  ++begins;
  // A positive count runs down to zero, so 2 fails two calls and lets the third through; -1 is
  // never changed and fails them all.
  if (faults.failing_begins != 0) {
    if (faults.failing_begins > 0) {
      --faults.failing_begins;
    }
    return fail(kNoFile, false, "Permission denied");
  }
  std::string target = existing_name(path);
  if (target.empty()) {
    // A new file gets its name in upper case, with the directory left as given; an existing one
    // keeps its stored spelling.
    target = upper_case_name(path);
  } else if (directories.count(target) != 0) {
    return fail(kNoFile, false, "Is a directory");
  }
  const FileHandle handle = next_handle_++;
  replacements_[handle] = Replacement{target, {}};
  return handle;
}

bool MemoryFileService::write(FileHandle file, const char* data, int size) {
  auto replacement = replacements_.find(file);
  if (replacement == replacements_.end() || size < 0) {
    return false;
  }
  if (faults.disk_room >= 0 && bytes_pending() + size > faults.disk_room) {
    return fail(false, false, "No space left on device");
  }
  replacement->second.content.append(data, std::size_t(size));
  return true;
}

bool MemoryFileService::commit_replacement(FileHandle file) {
  auto replacement = replacements_.find(file);
  if (replacement == replacements_.end()) {
    return false;
  }
  // The copy must come before the erase, which destroys the entry. The handle is gone even when
  // the commit then fails, so abandoning it afterwards does nothing.
  const Replacement done = replacement->second;
  replacements_.erase(replacement);
  if (faults.failing_commits) {
    return fail(false, false, "Device or resource busy");
  }
  files[done.path] = done.content;
  return true;
}

void MemoryFileService::abandon_replacement(FileHandle file) {
  // The stored file stays untouched, and an unknown handle is ignored.
  replacements_.erase(file);
}

}  // namespace tav
