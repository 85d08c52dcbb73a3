/*
 * Asks the kernel for the type of the file system under a directory and looks it up in a short
 * table.
 */
#include "platform/posix/remote_file_system.h"

#include <sys/vfs.h>

#include <cstdint>

namespace tav::posix {
namespace {

struct Kind {
  std::uint32_t magic;  ///< statfs's f_type
  std::string_view name;
};

constexpr Kind kRemoteKinds[] = {
    {0x6969, "nfs"},      {0x517B, "smb"},    {0xFF534D42, "smb"},    {0xFE534D42, "smb"},
    {0x65735546, "fuse"}, {0x01021997, "9p"}, {0x786F4256, "vboxsf"},
};

}  // namespace

std::string_view remote_file_system(const std::string& directory) {
  struct statfs status;
  // statfs fails on an empty path, so an empty directory is asked about as the current one.
  if (::statfs(directory.empty() ? "." : directory.c_str(), &status) != 0) {
    return {};
  }
  for (const Kind& kind : kRemoteKinds) {
    // Where f_type is a signed 32-bit word, 0xFF534D42 comes out negative; the cast compares the
    // same 32 bits.
    if (std::uint32_t(status.f_type) == kind.magic) {
      return kind.name;
    }
  }
  return {};
}

}  // namespace tav::posix
