/*
 * Pins the byte-by-byte fallback of wide_of and the two outcomes of long_path, a long-form path or
 * an empty string.
 */
#include "platform/windows/wide_text.h"

#include <gtest/gtest.h>

namespace tav::windows {
namespace {

TEST(WideText, WellFormedUtf8IsItselfAndEveryOtherByteItsCp437Glyph) {
  EXPECT_EQ(wide_of("B\xc3\xa4r"), L"B\u00e4r");              // UTF-8 "ä"
  EXPECT_EQ(wide_of("B\x84r"), L"B\u00e4r");                  // CP437 "ä" from a DOS file
  EXPECT_EQ(wide_of("\xe2\x96\xa0"), L"\u25a0");              // UTF-8 "■"
  EXPECT_EQ(wide_of("\xe2\x96"), L"\u0393\u00fb");            // a cut character: two glyphs
  // Read as UTF-8 these bytes would be U+D800. The lead is refused, then each continuation byte on
  // its own, which makes three glyphs.
  EXPECT_EQ(wide_of("\xed\xa0\x80"), L"\u03c6\u00e1\u00c7");  // a surrogate is no UTF-8
  EXPECT_EQ(utf8_of(L"B\u00e4r \u25a0"), "B\xc3\xa4r \xe2\x96\xa0");
  EXPECT_EQ(wide_of_cp437("\x01\x84\xfe"), L"\u263a\u00e4\u25a0");
}

TEST(WideText, PathsAreLongFormAndDevicesAreNoPaths) {
  EXPECT_EQ(long_path("C:\\BBS\\ONLINE.PRO"), L"\\\\?\\C:\\BBS\\ONLINE.PRO");
  // The ".." must be folded before the prefix goes on, since Win32 does not normalise a "\\?\"
  // path.
  EXPECT_EQ(long_path("C:/BBS/sub/../USERDOES.3"), L"\\\\?\\C:\\BBS\\USERDOES.3");
  EXPECT_EQ(long_path("\\\\server\\share\\ONLINE.PRO"), L"\\\\?\\UNC\\server\\share\\ONLINE.PRO");
  for (const char* device : {"NUL", "CON", "C:\\BBS\\COM1", "C:\\BBS\\nul.txt",
                             "\\\\.\\pipe\\board", "\\\\?\\GLOBALROOT\\Device\\Null", ""}) {
    EXPECT_EQ(long_path(device), L"") << device;
  }
}

}  // namespace
}  // namespace tav::windows
