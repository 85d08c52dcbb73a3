// Standard output and standard error of a Windows program. The suite's messages are
// code page 437; a console is given them as UTF-16 through WriteConsoleW, so that
// every glyph ("ä", "■") shows right whatever the console's code page; a file or a pipe
// gets the bytes as they are, each "\n" as CR LF, as a DOS program writes them.
#pragma once

#include <string_view>

#include "core/program_output.h"

namespace tav::windows {

/// True when `handle` (a HANDLE) is a console, not a file, a pipe or NUL.
bool is_console(void* handle);

/// Writes `text` to `handle` (a HANDLE of a file or a pipe) as a DOS program does:
/// the bytes as they are, each "\n" as CR LF. False when it was not all written.
bool write_text_bytes(void* handle, std::string_view text);

/// Writes the CP437 text `text` to standard output (STD_OUTPUT_HANDLE) or standard
/// error (STD_ERROR_HANDLE): bell, tab, CR and LF act as such, every other byte is
/// its glyph on a console and itself elsewhere. False when it was not all written.
bool write_standard(unsigned long which, std::string_view text);

/// As write_standard for the UTF-8 text `text` (JSON, a UTF-8 snapshot): a console
/// shows its characters, a file or a pipe gets its bytes.
bool write_standard_utf8(unsigned long which, std::string_view text);

/// A program's help and messages on standard output and standard error; what the
/// user typed comes as UTF-8 from the command line.
class StandardStreams : public ProgramOutput {
 public:
  void write_output(std::string_view text) override;
  void write_error(std::string_view text) override;
  InputEncoding typed_encoding() const override { return InputEncoding::utf8; }
};

}  // namespace tav::windows
