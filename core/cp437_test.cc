#include "core/cp437.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tav
