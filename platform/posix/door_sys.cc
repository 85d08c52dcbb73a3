#include "platform/posix/door_sys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/node_number.h"

namespace tav {
namespace {

/// More than the first four lines of any drop file a BBS writes; the rest of the
/// file (a DOOR.SYS has over fifty lines) is never read.
constexpr std::size_t kHeadRoom = 1024;

/// The first bytes of the drop file at `path`, up to kHeadRoom: false with `error`
/// when it cannot be read or is no regular file. The open never waits: a FIFO or a
/// device at the name is refused before anything is read from it.
bool read_head(const std::string& path, std::string& head, std::string& error) {
  const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file < 0) {
    error = "cannot read the drop file \"" + path + "\"";
    return false;
  }
  struct stat status;
  if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(file);
    error = "the drop file \"" + path + "\" is not a regular file";
    return false;
  }
  head.resize(kHeadRoom);
  std::size_t size = 0;
  while (size < head.size()) {
    const ssize_t count = ::read(file, head.data() + size, head.size() - size);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      break;
    }
    size += std::size_t(count);
  }
  ::close(file);
  head.resize(size);
  return true;
}

/// Line `number` (from 1) of `text` without its line end; false when there is none.
bool line_of(const std::string& text, int number, std::string& line) {
  std::size_t start = 0;
  for (int i = 1; i < number; ++i) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      return false;
    }
    start = end + 1;
  }
  const std::size_t end = text.find('\n', start);
  if (start >= text.size() && end == std::string::npos) {
    return false;
  }
  line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  return true;
}

}  // namespace

bool node_from_door_sys(const std::string& path, std::uint16_t& node, std::string& error) {
  std::string head;
  if (!read_head(path, head, error)) {
    return false;
  }
  std::string line;
  if (!line_of(head, 4, line)) {
    error = "the drop file \"" + path + "\" has no fourth line (the node number)";
    return false;
  }
  // Blanks around the number are let pass: a drop file written by hand may have them.
  const std::size_t first = line.find_first_not_of(' ');
  const std::size_t last = line.find_last_not_of(' ');
  const std::string number = first == line.npos ? "" : line.substr(first, last - first + 1);
  if (!parse_node_number(number, node)) {
    error =
        "line 4 of the drop file \"" + path + "\" is no node number (1-65535): \"" + line + "\"";
    return false;
  }
  return true;
}

}  // namespace tav
