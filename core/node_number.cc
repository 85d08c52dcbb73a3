#include "core/node_number.h"

namespace tav {

bool parse_node_number(std::string_view text, std::uint16_t& node) {
  if (text.empty()) {
    return false;
  }
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
    value = value * 10 + std::uint32_t(c - '0');
    if (value > kHighestNodeNumber) {  // checked at every digit, so it cannot wrap
      return false;
    }
  }
  if (value < 1) {
    return false;
  }
  node = std::uint16_t(value);
  return true;
}

}  // namespace tav
