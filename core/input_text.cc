#include "core/input_text.h"

#include <cstdint>

#include "core/cp437.h"
#include "core/text_encoding.h"

namespace tav {
namespace {

/// The first byte of a UTF-8 sequence of more than one byte: its marking bits, the
/// sequence's length and the smallest code point that needs that length.
struct LeadByte {
  unsigned char mask;
  unsigned char marking;
  std::size_t length;
  std::uint32_t smallest;
};

constexpr LeadByte kLeadBytes[] = {
    {0xE0, 0xC0, 2, 0x80},
    {0xF0, 0xE0, 3, 0x800},
    {0xF8, 0xF0, 4, 0x10000},
};

/// The code point of the well-formed UTF-8 character at the start of `text`, with its
/// length in `used`; `used` 0 when its first byte begins none (a stray or unused
/// byte, a cut sequence, an overlong form, a surrogate, beyond U+10FFFF).
std::uint32_t decode_utf8(std::string_view text, std::size_t& used) {
  used = 0;
  const auto first = static_cast<unsigned char>(text[0]);
  if (first < 0x80) {
    used = 1;
    return first;
  }
  for (const LeadByte& lead : kLeadBytes) {
    if ((first & lead.mask) != lead.marking) {
      continue;
    }
    if (text.size() < lead.length) {
      return 0;
    }
    std::uint32_t code = first & ~lead.mask & 0xFF;
    for (std::size_t i = 1; i < lead.length; ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if ((byte & 0xC0) != 0x80) {
        return 0;
      }
      code = (code << 6) | (byte & 0x3F);
    }
    if (code < lead.smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return 0;
    }
    used = lead.length;
    return code;
  }
  return 0;
}

/// The CP437 byte whose glyph is `code`, a character outside ASCII; "?" when no byte
/// shows it.
char cp437_byte_of(std::uint32_t code) {
  for (unsigned byte = 1; byte < 256; ++byte) {
    if (byte >= 0x20 && byte < 0x7F) {
      continue;  // ASCII: a code point above 127 is none of these
    }
    if (cp437_code_point(static_cast<unsigned char>(byte)) == code) {
      return static_cast<char>(byte);
    }
  }
  return kUnknownCharacter;
}

/// `encoding`, or for by_text the encoding `text`'s own bytes tell.
InputEncoding encoding_for(std::string_view text, InputEncoding encoding) {
  return kOtherCharsets && encoding == InputEncoding::by_text ? encoding_of_text(text) : encoding;
}

/// The CP437 byte of the UTF-8 character at the start of `text` (not empty), with the
/// count of bytes it took in `used`: "?" for a byte that begins none.
char utf8_to_cp437(std::string_view text, std::size_t& used) {
  const std::uint32_t code = decode_utf8(text, used);
  if (used == 0) {
    used = 1;
    return kUnknownCharacter;
  }
  return code < 0x80 ? static_cast<char>(code) : cp437_byte_of(code);
}

}  // namespace

std::size_t utf8_character_length(std::string_view text) {
  std::size_t used = 0;
  decode_utf8(text, used);
  return used;
}

std::uint32_t utf8_code_point(std::string_view text) {
  std::size_t used = 0;
  return decode_utf8(text, used);
}

char next_cp437(std::string_view text, InputEncoding encoding, std::size_t& used) {
  if (!kOtherCharsets || encoding == InputEncoding::cp437) {
    used = 1;
    return text[0];
  }
  return utf8_to_cp437(text, used);
}

void append_as_cp437(TextSink out, std::string_view text, InputEncoding encoding) {
  encoding = encoding_for(text, encoding);
  std::size_t used = 0;
  while (!text.empty() && out.push_back(next_cp437(text, encoding, used))) {
    text.remove_prefix(used);
  }
}

void append_utf8_as_cp437(TextSink out, std::string_view text) {
  std::size_t used = 0;
  while (!text.empty() && out.push_back(utf8_to_cp437(text, used))) {
    text.remove_prefix(used);
  }
}

char shown_in_message(char cp437) {
  return is_control_byte(static_cast<unsigned char>(cp437)) ? kUnknownCharacter : cp437;
}

void append_for_message(TextSink out, std::string_view text, InputEncoding encoding) {
  encoding = encoding_for(text, encoding);
  std::size_t used = 0;
  while (!text.empty() && out.push_back(shown_in_message(next_cp437(text, encoding, used)))) {
    text.remove_prefix(used);
  }
}

}  // namespace tav
