/*
 * Checks the detection against a table of byte strings, then its use through append_as_cp437,
 * where by_text must choose the encoding anew for each appended text.
 */
#include "core/text_encoding.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(TextEncoding, AWellFormedUtf8TextWithAWideCharacterIsUtf8) {
  const struct {
    std::string_view text;
    InputEncoding encoding;
  } cases[] = {
      {"L\xC3\xA4"
       "dt",
       InputEncoding::utf8},
      {"\xE2\x96\xA0 \xF0\x9F\x98\x80", InputEncoding::utf8},
      {"plain ASCII", InputEncoding::cp437},
      {"", InputEncoding::cp437},
      {"L\x84"
       "dt",
       InputEncoding::cp437},                       // code page 437's "ä"
      {"\xC3\xA4 and \x84", InputEncoding::cp437},  // one stray byte: not UTF-8
      {"\xC3", InputEncoding::cp437},               // a cut character
      {"\xC0\xAF", InputEncoding::cp437},           // an overlong form
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encoding_of_text(c.text), c.encoding) << c.text;
  }
}

TEST(TextEncoding, ByTextConvertsEachTextByItsOwnBytes) {
  Text<32> out;
  // C3 A4 is one two-byte character, so the text counts as UTF-8 and the pair comes out as the
  // single byte 84.
  append_as_cp437(out.sink(),
                  "L\xC3\xA4"
                  "dt",
                  InputEncoding::by_text);
  EXPECT_EQ(out.view(),
            "L\x84"
            "dt");
  // A lone 81 is not well-formed UTF-8, so it passes unchanged, although the text appended before
  // it to the same sink was read as UTF-8.
  append_as_cp437(out.sink(), " M\x81", InputEncoding::by_text);
  EXPECT_EQ(out.view(),
            "L\x84"
            "dt M\x81");
}

}  // namespace
}  // namespace tav
