#include "core/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace tav {
namespace {

std::string utf8_of(unsigned char byte) {
  char out[3];
  return std::string(out, cp437_to_utf8(byte, out));
}

TEST(Cp437, GlyphsInUtf8) {
  EXPECT_EQ(utf8_of('A'), "A");
  EXPECT_EQ(utf8_of(0x84), "ä");
  EXPECT_EQ(utf8_of(0xE1), "ß");
  EXPECT_EQ(utf8_of(0xFE), "■");
  EXPECT_EQ(utf8_of(0xC9), "╔");
  EXPECT_EQ(utf8_of(0x01), "☺");
  EXPECT_EQ(utf8_of(0x1B), "←");
  EXPECT_EQ(utf8_of(0x7F), "⌂");
  EXPECT_EQ(utf8_of(0x00), " ");
}

TEST(Cp437, NoByteBecomesAControlCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::uint16_t code = cp437_code_point(static_cast<unsigned char>(byte));
    EXPECT_TRUE(code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0)) << byte;
  }
}

/// `byte` as the system's own converter reads code page 437, in UTF-8; empty when it
/// cannot.
std::string iconv_utf8_of(iconv_t converter, unsigned char byte) {
  char in[1] = {char(byte)};
  char out[8];
  char* in_next = in;
  char* out_next = out;
  std::size_t in_left = 1;
  std::size_t out_left = sizeof out;
  if (iconv(converter, &in_next, &in_left, &out_next, &out_left) == std::size_t(-1)) {
    return "";
  }
  return std::string(out, std::size_t(out_next - out));
}

TEST(Cp437, TheWholeTableAgreesWithTheSystemsConverter) {
  const iconv_t converter = iconv_open("UTF-8", "CP437");
  if (converter == iconv_t(-1)) {
    GTEST_SKIP() << "this system's iconv has no CP437";
  }
  // iconv gives the control characters for 0x00-0x1F and 0x7F; a DOS screen, and so
  // the terminal, shows these glyphs there instead (0x00 as a blank).
  const char* const control_glyphs[32] = {" ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙",
                                          "♂", "♀", "♪", "♫", "☼", "►", "◄", "↕", "‼", "¶", "§",
                                          "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};
  for (int byte = 0; byte < 256; ++byte) {
    const std::string expected = byte < 32      ? control_glyphs[byte]
                                 : byte == 0x7F ? "⌂"
                                                : iconv_utf8_of(converter, (unsigned char)byte);
    EXPECT_EQ(utf8_of((unsigned char)byte), expected) << "byte " << byte;
  }
  iconv_close(converter);
}

}  // namespace
}  // namespace tav
