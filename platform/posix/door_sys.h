// The node number from a DOOR.SYS drop file (see core/drop_file.h) for the POSIX
// programs, with the reason in words when there is none.
#pragma once

#include <cstdint>
#include <string>

namespace tav {

/// Reads the node number from the DOOR.SYS file at `path` (CR LF or LF line ends):
/// true with `node` set, or false with `error` saying why (no such file, not a
/// regular file, too few lines, not a number from 1 to 65535). Only a regular file is
/// read, and only its start: a FIFO or a device gives the error at once.
bool node_from_door_sys(const std::string& path, std::uint16_t& node, std::string& error);

}  // namespace tav
