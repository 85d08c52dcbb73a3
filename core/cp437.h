// Code page 437, the character set of the board's texts, shown on a UTF-8 terminal.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tav {

/// Whether a program of this build may meet a UTF-8 or ASCII terminal and UTF-8 input:
/// not in the DOS build, whose programs read and write code page 437 only (but for the
/// settings file's UTF-8 lines, append_utf8_as_cp437), so that the other forms'
/// conversions stay out of its 64 KB.
inline constexpr bool kOtherCharsets = __STDC_HOSTED__;

/// True for the bytes a terminal takes for controls rather than glyphs: below 32, and
/// 127. Data shows them as glyphs or stand-ins, never sends them as they are.
constexpr bool is_control_byte(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

/// The Unicode code point of the glyph a DOS screen shows for `byte`; the bytes below
/// 32 and 127 are glyphs too (0x01 is U+263A, 0x7F is U+2302), 0x00 a blank.
std::uint16_t cp437_code_point(unsigned char byte);

/// Writes the UTF-8 form of `byte`'s glyph to `out` (room for 3 bytes); its length.
std::size_t cp437_to_utf8(unsigned char byte, char* out);

}  // namespace tav
