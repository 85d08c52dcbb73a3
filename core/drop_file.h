// The node number from a DOOR.SYS drop file, the file a BBS writes for each program it
// starts on a node: its fourth line is the node's number. Only the file's start is
// read (a DOOR.SYS has over fifty lines), through the file service, which opens only
// regular files and never waits: a FIFO or a device at the name reads as no file.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/file_service.h"
#include "core/text.h"

namespace tav {

enum class DropFileResult {
  found,
  unreadable,    ///< no such regular file, or it cannot be read
  no_node_line,  ///< fewer than four lines
  not_a_node,    ///< line 4 is no number from 1 to 65535
};

/// Room of the fourth line as kept for a message: its first 40 characters.
using DropFileLine = Text<41>;

/// Reads the node from the drop file at `path` (CR LF or LF line ends): found with
/// `node` set; otherwise why not, with line 4's start in `line` for not_a_node. Blanks
/// around the number are let pass: a drop file written by hand may have them.
DropFileResult read_drop_file_node(FileService& files, const char* path, std::uint16_t& node,
                                   DropFileLine& line);

/// Replaces `out` by what went wrong with the drop file at `path`, for a message:
/// `result` is not found, `line` is what read_drop_file_node gave. The path and the
/// line are quoted without their control bytes; other bytes stay as they are, for the
/// platform to show in its character set.
void describe_drop_file_failure(TextSink out, DropFileResult result, std::string_view path,
                                const DropFileLine& line);

}  // namespace tav
