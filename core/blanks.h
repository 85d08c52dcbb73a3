// The blanks of the board's texts, which every reader skips around its fields: a
// space or a tab, as DOS programs and editors write them.
#pragma once

#include <string_view>

namespace tav {

constexpr bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

/// `text` without the blanks at its ends.
constexpr std::string_view without_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && is_blank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace tav
