// DOS line ends: each LF becomes CR LF and nothing else changes, and no empty piece
// is handed on (an empty DOS write to a file would cut it at its position).
#include "core/dos_line_ends.h"

#include <gtest/gtest.h>

#include <string>

namespace tav {
namespace {

TEST(DosLineEnds, EachLineFeedBecomesCarriageReturnLineFeedInNonEmptyPieces) {
  const struct {
    std::string_view text;
    std::string_view written;
  } cases[] = {
      {"", ""},
      {"no line end", "no line end"},
      {"\n", "\r\n"},
      {"one\ntwo\n", "one\r\ntwo\r\n"},
      {"\n\nlast", "\r\n\r\nlast"},
      {"\r\n", "\r\r\n"},  // a CR already there stays a byte of the text
  };
  for (const auto& c : cases) {
    std::string written;
    put_with_dos_line_ends(c.text, [&](std::string_view piece) {
      EXPECT_FALSE(piece.empty()) << "text: " << c.text;
      written += piece;
    });
    EXPECT_EQ(written, c.written) << "text: " << c.text;
  }
}

}  // namespace
}  // namespace tav
