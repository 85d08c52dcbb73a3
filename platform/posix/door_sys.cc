#include "platform/posix/door_sys.h"

#include <fstream>

#include "platform/posix/node_number.h"

namespace tav {

bool node_from_door_sys(const std::string& path, std::uint16_t& node, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the drop file \"" + path + "\"";
    return false;
  }
  std::string line;
  for (int number = 1; number <= 4; ++number) {
    if (!std::getline(in, line)) {
      error = "the drop file \"" + path + "\" has no fourth line (the node number)";
      return false;
    }
  }
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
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
