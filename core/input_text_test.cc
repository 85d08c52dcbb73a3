#include "core/input_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/cp437.h"

namespace tav {
namespace {

std::string as_cp437(std::string_view text, InputEncoding encoding) {
  Text<64> out;
  append_as_cp437(out.sink(), text, encoding);
  return std::string(out.view());
}

TEST(InputTextTest, EveryGlyphOfCodePage437ComesBackAsItsByteFromUtf8) {
  for (int byte = 1; byte < 256; ++byte) {
    char utf8[4] = {};
    const std::size_t length = cp437_to_utf8(static_cast<unsigned char>(byte), utf8);
    SCOPED_TRACE(byte);
    const char wanted = byte == 0x20 ? ' ' : static_cast<char>(byte);
    EXPECT_EQ(as_cp437({utf8, length}, InputEncoding::utf8), std::string(1, wanted));
  }
}

TEST(InputTextTest, CharactersAtTheEdgesOfEachUtf8LengthAreAsciiOrCp437OrAQuestionMark) {
  struct Case {
    const char* utf8;
    const char* cp437;
  };
  const Case cases[] = {
      {"\x7F", "\x7F"},           // the last one-byte character is ASCII
      {"\xC2\x80", "?"},          // U+0080, the first two-byte one, is no glyph
      {"\xC2\xA0", "\xFF"},       // U+00A0, the no-break space
      {"\xDF\xBF", "?"},          // U+07FF, the last two-byte one
      {"\xE0\xA0\x80", "?"},      // U+0800, the first three-byte one
      {"\xEF\xBF\xBF", "?"},      // U+FFFF, the last three-byte one
      {"\xF0\x90\x80\x80", "?"},  // U+10000, beyond the basic plane
      {"\xF4\x8F\xBF\xBF", "?"},  // U+10FFFF, the last code point
      // A malformed character is one "?" a byte: too long a form, a surrogate, too
      // large a value.
      {"\xC1\xBF", "??"},
      {"\xE0\x9F\xBF", "???"},
      {"\xF0\x8F\xBF\xBF", "????"},
      {"\xED\x9F\xBF\xED\xA0\x80", "????"},  // U+D7FF, then the first surrogate
      {"\xED\xBF\xBF\xEE\x80\x80", "????"},  // the last surrogate, then U+E000
      {"\xF4\x90\x80\x80", "????"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(as_cp437(c.utf8, InputEncoding::utf8), c.cp437) << c.utf8;
  }
}

TEST(InputTextTest, ACutNeverSplitsACharacter) {
  Text<4> out;  // room for 3 characters
  append_as_cp437(out.sink(), "\xC3\xBC\xC3\x9F\xE2\x96\xA0\xC3\xBC", InputEncoding::utf8);
  EXPECT_EQ(std::string(out.view()), "\x81\xE1\xFE");
}

TEST(InputTextTest, DataForAMessageHasNoControlByteInEitherEncoding) {
  struct Case {
    InputEncoding encoding;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {InputEncoding::cp437, "a\x1b[2J\a\t\r\n\x7f\x81", "a?[2J?????\x81"},
      {InputEncoding::utf8, "\xE2\x98\xBA \xC2\x9B x\x1b", "? ? x?"},  // U+263A, a C1 control
      {InputEncoding::utf8, "J\xC3\xBCrgen/\xE6\x97\xA5", "J\x81rgen/?"},
  };
  for (const Case& c : cases) {
    Text<64> out;
    append_for_message(out.sink(), c.text, c.encoding);
    EXPECT_EQ(std::string(out.view()), c.shown) << c.text;
  }
}

}  // namespace
}  // namespace tav
