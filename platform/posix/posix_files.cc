/*
 * Finds board files whatever the letter case of their names, reads them by descriptor and
 * position, and replaces them whole. Reading starts in open_read, which notes the file's size
 * until close; writing runs from begin_replacement through write to commit_replacement or
 * abandon_replacement, with the replacement's descriptor as the key. Failed opens, writes and
 * commits leave their reason for last_failure, while a failed read_at leaves none there.
 */
#include "platform/posix/posix_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/posix/path_names.h"

namespace tav::posix {

namespace {

/// A call that failed for want of a descriptor or memory, or an I/O error, may work
/// at the next try; one on a missing file, a refused one or what is no regular file
/// will not.
bool may_pass(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case ELOOP:
    case ENAMETOOLONG:
    case EINVAL:
    case ENXIO:
    case ENODEV:
    case EROFS:
    case EEXIST:
      return false;
    default:
      return true;
  }
}

}  // namespace

std::string find_ignoring_case(const std::string& path) {
  struct stat status;
  if (::lstat(path.c_str(), &status) == 0) {
    return path;
  }
  return DirectoryListings().find_ignoring_case(path);
}

GuardedOpen open_any_spelling(const std::string& path, DirectoryListings& listings,
                              WalkedDirectories& walked, std::string& found) {
  found = path;
  GuardedOpen opened = walked.open(path);
  const bool missing = opened.error == ENOENT && opened.refusal == Refusal::none;
  if (opened.descriptor >= 0 ||
      !(missing || opened.not_regular_file || opened.refusal != Refusal::none)) {
    return opened;
  }
  for (const std::string& other : listings.spellings(path)) {
    if (other == path) {
      continue;
    }
    GuardedOpen next = walked.open(other);
    // When no file has the exact name, the first other spelling that fails supplies the error, and
    // found then differs from path, so later failures do not replace it. One that opens still
    // does. When the exact name exists but was refused or is no regular file, its own failure
    // stands unless another spelling opens.
    if (next.descriptor >= 0 || (missing && found == path)) {
      found = other;
      opened = std::move(next);
      if (opened.descriptor >= 0) {
        break;
      }
    }
  }
  return opened;
}

FileHandle PosixFileService::open_read(const char* path) {
  std::string found;
  const GuardedOpen opened = open_any_spelling(path, listings_, walked_, found);
  if (opened.descriptor < 0) {
    errno = opened.error;
    // This clears the last refusal, so the refusal's words must be stored after it.
    failed(kNoFile);
    if (opened.refusal != Refusal::none) {
      last_refusal_ = why_not_opened(found, opened);
    }
    return kNoFile;
  }
  sizes_[opened.descriptor] = opened.size;
  return opened.descriptor;
}

FilePosition PosixFileService::size(FileHandle file) {
  const auto known = sizes_.find(file);
  return known == sizes_.end() ? 0 : known->second;
}

int PosixFileService::read_at(FileHandle file, FilePosition position, char* buffer, int size) {
  if (position < 0 || size < 0) {
    return -1;
  }
  for (;;) {
    const ssize_t count = ::pread(file, buffer, std::size_t(size), off_t(position));
    // A signal can interrupt the read before any byte arrives; only then is it tried again.
    if (count >= 0 || errno != EINTR) {
      return int(count);
    }
  }
}

void PosixFileService::close(FileHandle file) {
  sizes_.erase(file);
  ::close(file);
}

FileHandle PosixFileService::begin_replacement(const char* path) {
  const std::string found = find_ignoring_case(path);
  const std::string directory = directory_of(path);
  // An existing file keeps its spelling, while a new one gets upper case: "userdoes.5" becomes
  // "USERDOES.5".
  const std::string name = found.empty() ? upper_case(name_of(path)) : name_of(found);
  auto replacement = std::make_unique<FileReplacement>();
  // Cleared so that a stale errno is not taken for the reason; failed records EIO when it is still
  // zero.
  errno = 0;
  if (!replacement->begin(directory, name)) {
    return failed(kNoFile);
  }
  const FileHandle file = replacement->descriptor();
  replacements_[file] = std::move(replacement);
  return file;
}

bool PosixFileService::write(FileHandle file, const char* data, int size) {
  const auto replacement = replacements_.find(file);
  errno = EBADF;
  if (replacement == replacements_.end()) {
    return failed(false);
  }
  errno = 0;
  return replacement->second->write(data, size) || failed(false);
}

bool PosixFileService::commit_replacement(FileHandle file) {
  const auto replacement = replacements_.find(file);
  errno = EBADF;
  if (replacement == replacements_.end()) {
    return failed(false);
  }
  errno = 0;
  // The reason is taken before the erase, because destroying the replacement could change errno.
  const bool committed = replacement->second->commit() || failed(false);
  replacements_.erase(replacement);
  return committed;
}

void PosixFileService::abandon_replacement(FileHandle file) {
  replacements_.erase(file);
}

FileFailure PosixFileService::last_failure() const {
  if (!last_refusal_.empty()) {
    return {false, last_refusal_, false};
  }
  return {last_error_ == ENOENT || last_error_ == ENOTDIR, std::strerror(last_error_),
          may_pass(last_error_)};
}

}  // namespace tav::posix
