// Standard output and standard error of a Windows program. The suite's messages are
// code page 437; a console is given them as UTF-16 through WriteConsoleW, so that
// every glyph ("ä", "■") shows right whatever the console's code page; a file or a pipe
// gets the bytes as they are, each "\n" as CR LF, as a DOS program writes them.
#pragma once

#include <string_view>

#include "core/program_output.h"
#include "faketool/console.h"

namespace tav::windows {

/// True when `handle` (a HANDLE) is a console, not a file, a pipe or NUL.
bool is_console(void* handle);

/// Writes the CP437 text `text` to standard output (STD_OUTPUT_HANDLE) or standard
/// error (STD_ERROR_HANDLE): bell, tab, CR and LF act as such, every other byte is
/// its glyph on a console and itself elsewhere. False when it was not all written.
bool write_standard(unsigned long which, std::string_view text);

/// As write_standard for the UTF-8 text `text` (JSON, a UTF-8 snapshot): a console
/// shows its characters, a file or a pipe gets its bytes.
bool write_standard_utf8(unsigned long which, std::string_view text);

/// A program's help on standard output and its messages on standard error. A message
/// may quote what the user typed (UTF-8 from the command line): it is made CP437 with
/// every control byte but its line ends shown as "?", so none can act on the console.
class StandardStreams : public ProgramOutput {
 public:
  void write_output(std::string_view text) override;
  void write_error(std::string_view text) override;
};

/// The tool's messages (CP437) on standard output or standard error.
class StandardConsole : public Console {
 public:
  explicit StandardConsole(unsigned long which) : which_(which) {}
  void write(std::string_view text) override { write_standard(which_, text); }

 private:
  unsigned long which_;
};

}  // namespace tav::windows
