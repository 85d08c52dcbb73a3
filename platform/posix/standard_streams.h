// A POSIX program's standard output and standard error for its help and messages,
// which are code page 437 texts: in a UTF-8 locale each byte goes out as the UTF-8
// form of its glyph, so "ä", "ß" and "■" read right. In another locale a terminal gets
// one ASCII character per byte, as the monitor's screen does: an 8-bit terminal takes
// the bytes 0x80-0x9F (the "ä" of the usage line, or any byte of a path or a name)
// for controls. A file or a pipe gets the bytes as they are. Line ends, tabs and the
// bell act as such.
#pragma once

#include <string_view>

#include "core/input_text.h"
#include "core/program_output.h"
#include "core/terminal_output.h"

namespace tav::posix {

/// The character set for messages on the descriptor `output` in the locale of this
/// process (set from the environment): utf8 when its codeset is UTF-8, else ascii on a
/// terminal and cp437 (the bytes as they are) elsewhere.
Charset message_charset(int output);

/// The encoding of what the user types (arguments, paths, variables): UTF-8 in a
/// UTF-8 locale, else CP437 bytes as they are.
InputEncoding locale_encoding();

class StandardStreams : public ProgramOutput {
 public:
  StandardStreams();
  /// Each writes `text` at once; a failed write is not reported, as there is nowhere
  /// left to report it.
  void write_output(std::string_view text) override;
  void write_error(std::string_view text) override;
  /// Each text by its own bytes, in every locale: a cron job's C locale does not make
  /// a UTF-8 word code page 437, nor a UTF-8 locale a DOS batch file's bytes "?".
  InputEncoding typed_encoding() const override { return InputEncoding::by_text; }

 private:
  Charset output_charset_;
  Charset error_charset_;
};

}  // namespace tav::posix
