#include "platform/posix/node_number.h"

#include <cstdlib>
#include <limits>

namespace tav {

bool parse_node_number(const std::string& text, std::uint16_t& node) {
  // Five digits at most, so strtoul cannot overflow and "00003" still reads as 3.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != text.npos) {
    return false;
  }
  const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
  if (value < 1 || value > std::numeric_limits<std::uint16_t>::max()) {
    return false;
  }
  node = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace tav
