// Telling whether the board lies on a file system where a change made elsewhere
// raises no change event: a network share (NFS, SMB/CIFS), a user-space mount (FUSE,
// such as sshfs), a virtual machine's shared folder (9p, vboxsf). There the watch sees
// only this machine's own writes, and the DELAY refresh sets the pace for the rest.
#pragma once

#include <string>
#include <string_view>

namespace tav::posix {

/// The kind of such a file system `directory` lies on ("nfs", "smb", "fuse", "9p",
/// "vboxsf"); empty for any other, or when it cannot be told.
std::string_view remote_file_system(const std::string& directory);

}  // namespace tav::posix
