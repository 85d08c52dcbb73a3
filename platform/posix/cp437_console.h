// Standard output for texts in code page 437: on a terminal whose locale is UTF-8 each
// byte goes out as the UTF-8 form of its CP437 glyph, so "ä", "ß" and "■" read right;
// otherwise (a CP437 or plain terminal, a file) the bytes go out as they are.
#pragma once

#include <string>
#include <string_view>

#include "faketool/console.h"

namespace tav {

/// True when the locale named by the environment encodes UTF-8: the first of LC_ALL,
/// LC_CTYPE and LANG that is set and not empty names "UTF-8" or "utf8" in any case.
bool locale_is_utf8();

/// The bytes that show `cp437` on a terminal: UTF-8 when `utf8`, else as they are.
std::string console_bytes(std::string_view cp437, bool utf8);

class Cp437Console : public Console {
 public:
  explicit Cp437Console(bool utf8) : utf8_(utf8) {}
  /// Writes to standard output; a failed write is not reported (there is nowhere to).
  void write(std::string_view text) override;

 private:
  bool utf8_;
};

}  // namespace tav
