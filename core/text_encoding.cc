/*
 * Steps over the text one UTF-8 character at a time; the first malformed one settles the answer.
 */
#include "core/text_encoding.h"

namespace tav {

InputEncoding encoding_of_text(std::string_view text) {
  bool multi_byte = false;
  while (!text.empty()) {
    const std::size_t length = utf8_character_length(text);
    if (length == 0) {
      return InputEncoding::cp437;
    }
    // No early return here: a malformed byte further on still makes the whole text cp437.
    multi_byte = multi_byte || length > 1;
    text.remove_prefix(length);
  }
  return multi_byte ? InputEncoding::utf8 : InputEncoding::cp437;
}

}  // namespace tav
