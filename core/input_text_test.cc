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
