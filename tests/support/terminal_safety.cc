#include "tests/support/terminal_safety.h"

namespace tav {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

/// The length of the encoder's sequence at `i` (an ESC); 0 when it is not one. Each
/// number has at most five digits, so a sequence stays short.
std::size_t own_sequence_length(std::string_view bytes, std::size_t i) {
  if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
    return 0;
  }
  std::size_t j = i + 2;
  std::size_t digits = 0;
  while (j < bytes.size() && (is_digit(bytes[j]) || bytes[j] == ';')) {
    digits = bytes[j] == ';' ? 0 : digits + 1;
    if (digits > 5) {
      return 0;
    }
    ++j;
  }
  if (j == bytes.size() || (bytes[j] != 'H' && bytes[j] != 'm')) {
    return 0;
  }
  return j + 1 - i;
}

/// The length of the well-formed UTF-8 character at `i` that is no C1 control; 0 when
/// it is malformed or one.
std::size_t utf8_length(std::string_view bytes, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    return 1;
  }
  const std::size_t length = lead >= 0xF8   ? 0
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC2 ? 2
                                            : 0;
  if (length == 0 || i + length > bytes.size()) {
    return 0;
  }
  std::uint32_t code = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      return 0;
    }
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  return code < 0xA0 ? 0 : length;
}

bool is_layout_control(unsigned char c) {
  return c == '\a' || c == '\t' || c == '\r' || c == '\n';
}

std::string fault_at(const char* what, std::size_t i) {
  return std::string(what) + " at byte " + std::to_string(i);
}

}  // namespace

std::string terminal_safety_fault(std::string_view bytes, const TerminalSafety& rules) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1B) {
      const std::size_t length = own_sequence_length(bytes, i);
      if (length == 0) {
        return fault_at("foreign escape sequence", i);
      }
      i += length;
      continue;
    }
    if ((c < 0x20 || c == 0x7F) && !(rules.layout_controls && is_layout_control(c))) {
      return fault_at("control byte", i);
    }
    const std::size_t length = rules.utf8 ? utf8_length(bytes, i) : 1;
    if (length == 0) {
      return fault_at("malformed UTF-8 or C1 control", i);
    }
    i += length;
  }
  return {};
}

}  // namespace tav
