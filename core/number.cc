#include "core/number.h"

namespace tav {

std::int32_t read_int32(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                             text[i] == '\r' || text[i] == '\v' || text[i] == '\f')) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint32_t value = 0;  // unsigned, so a long run of digits wraps instead of overflowing
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10u + std::uint32_t(text[i] - '0');
    ++i;
  }
  return std::int32_t(negative ? 0u - value : value);
}

std::int16_t read_int16(std::string_view text) {
  return std::int16_t(read_int32(text));
}

}  // namespace tav
