// Text as a user gave it (arguments, paths), in the encoding of the system they typed
// it on, made code page 437, the one character set of the board's files and of the
// suite's messages. On DOS, and in a POSIX locale that is not UTF-8, the bytes are
// taken as CP437 already. In a UTF-8 locale every character CP437 has becomes its
// byte ("ü" 0x81, "ß" 0xE1, "■" 0xFE, "☺" 0x01), and any other character, and every
// byte that is not part of a well-formed UTF-8 character, becomes "?". Which encoding
// holds is the platform's decision; the conversion is the same everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text.h"

namespace tav {

enum class InputEncoding {
  cp437,
  utf8,
  /// Each text by its own bytes (core/text_encoding.h): the text-wide conversions
  /// below tell it for each text they are given.
  by_text,
};

/// What CP437 shows for a character it does not have, and for a control byte of data
/// in a message.
inline constexpr char kUnknownCharacter = '?';

/// The length in bytes (1 to 4) of the well-formed UTF-8 character at the start of
/// `text` (not empty); 0 when none starts there (a stray byte, a cut sequence, an
/// overlong form, a surrogate, beyond U+10FFFF).
std::size_t utf8_character_length(std::string_view text);

/// The code point of the well-formed UTF-8 character at the start of `text` (not
/// empty); 0 when none starts there.
std::uint32_t utf8_code_point(std::string_view text);

/// The CP437 byte of the character at the start of `text` (not empty), with the
/// count of bytes of `text` it took (1 to 4) in `used`; by_text counts as utf8 here,
/// one character telling nothing of its text.
char next_cp437(std::string_view text, InputEncoding encoding, std::size_t& used);

/// Appends `text` made CP437, as many characters as fit: a cut never splits one.
void append_as_cp437(TextSink out, std::string_view text, InputEncoding encoding);

/// As append_as_cp437 for a UTF-8 `text`, in every build: DOS too reads the settings
/// file's UTF-8 lines so.
void append_utf8_as_cp437(TextSink out, std::string_view text);

/// What a CP437 byte of data quoted in a message to the terminal is shown as: a
/// control byte (below 32, and 127) as "?", so that data never acts on the terminal;
/// every other byte as itself.
char shown_in_message(char cp437);

/// As append_as_cp437, each byte as shown_in_message has it.
void append_for_message(TextSink out, std::string_view text, InputEncoding encoding);

}  // namespace tav
