/*
 * Runs the core's drop-file reader on a POSIX file service made for each call and words a failure
 * into the caller's string; success leaves error untouched.
 */
#include "platform/posix/door_sys.h"

#include "core/drop_file.h"
#include "platform/posix/posix_files.h"

namespace tav {

bool node_from_door_sys(const std::string& path, std::uint16_t& node, std::string& error) {
  PosixFileService files;
  DropFileLine line;
  const DropFileResult result = read_drop_file_node(files, path.c_str(), node, line);
  if (result == DropFileResult::found) {
    return true;
  }
  Text<512> message;
  describe_drop_file_failure(message.sink(), result, path, line);
  error = message.view();
  return false;
}

}  // namespace tav
