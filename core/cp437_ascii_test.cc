#include "core/cp437_ascii.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cctype>
#include <clocale>
#include <string>

namespace tav {
namespace {

/// glibc's own transliteration of the CP437 byte to ASCII ("" when it fails), an
/// account of the glyphs' letters independent of the table under test.
std::string glibc_transliteration(unsigned char byte) {
  const iconv_t converter = ::iconv_open("ASCII//TRANSLIT", "CP437");
  if (converter == iconv_t(-1)) {
    return "";
  }
  char in[1] = {static_cast<char>(byte)};
  char out[16] = {};
  char* in_next = in;
  char* out_next = out;
  std::size_t in_left = 1;
  std::size_t out_left = sizeof out - 1;
  const std::size_t done = ::iconv(converter, &in_next, &in_left, &out_next, &out_left);
  ::iconv_close(converter);
  return done == std::size_t(-1) ? "" : std::string(out, out_next);
}

TEST(Cp437Ascii, EveryByteIsOneAsciiCharacterAndNoControl) {
  for (int byte = 0; byte < 256; ++byte) {
    const char ascii = cp437_to_ascii(static_cast<unsigned char>(byte));
    EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << "byte " << byte;
    if (byte >= 0x20 && byte < 0x7F) {
      EXPECT_EQ(ascii, byte);
    }
  }
}

TEST(Cp437Ascii, LettersAndLinesAgreeWithGlibcsTransliteration) {
  // Transliteration follows the locale's rules; C.UTF-8 has the accent-dropping ones.
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
    GTEST_SKIP() << "no C.UTF-8 locale";
  }
  int compared = 0;
  for (int byte = 0x80; byte < 256; ++byte) {
    const std::string glibc = glibc_transliteration(static_cast<unsigned char>(byte));
    // Where glibc gives one letter or one line shape, the table gives the same.
    if (glibc.size() == 1 && (std::isalpha(static_cast<unsigned char>(glibc[0])) || glibc == "|" ||
                              glibc == "+" || glibc == "-")) {
      EXPECT_EQ(std::string(1, cp437_to_ascii(static_cast<unsigned char>(byte))), glibc)
          << "byte " << std::hex << byte;
      ++compared;
    }
  }
  std::setlocale(LC_CTYPE, "C");
  EXPECT_GE(compared, 40) << "glibc transliterated too few to compare";
}

TEST(Cp437Ascii, BoxAndBlockGlyphsTakeTheirNearestShape) {
  struct Case {
    unsigned char byte;
    char ascii;
  } const cases[] = {{0xB3, '|'}, {0xBA, '|'}, {0xC4, '-'}, {0xCD, '='}, {0xC9, '+'}, {0xCE, '+'},
                     {0xD9, '+'}, {0xB0, '#'}, {0xB2, '#'}, {0xDB, '#'}, {0xDC, '_'}, {0xDD, '|'},
                     {0xDF, '-'}, {0xFE, '#'}, {0xFF, ' '}, {0x00, ' '}, {0x01, '?'}, {0x1B, '?'},
                     {0x7F, '?'}, {0x9B, 'c'}, {0x9C, '?'}, {0xE0, '?'}, {0xE1, 's'}};
  for (const Case& c : cases) {
    EXPECT_EQ(cp437_to_ascii(c.byte), c.ascii) << "byte " << std::hex << int(c.byte);
  }
}

}  // namespace
}  // namespace tav
