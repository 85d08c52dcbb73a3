// Standard input, output and error of a DOS program through DOS handles 0, 1 and 2,
// so that a batch file's redirection (> file, < file) and a BBS's redirected line
// reach them.
#pragma once

#include <string_view>

#include "core/program_output.h"

namespace tav::dos {

/// Writes `text` to standard output as a DOS text stream does: each "\n" as CR LF.
void write_standard_output(std::string_view text);

/// Writes `bytes` to standard output as they are.
void write_standard_output_raw(std::string_view bytes);

/// True when standard output is the console device (not a file, a pipe or another
/// device such as a serial line).
bool standard_output_is_console();

/// Writes `text` to standard error (handle 2, which "> file" leaves on the screen),
/// each "\n" as CR LF.
void write_standard_error(std::string_view text);

/// True when standard input is the console device.
bool standard_input_is_console();

enum class InputState {
  waiting,  ///< a device with nothing to read yet
  ready,    ///< a byte can be read
  ended,    ///< a file read to its end, or an input DOS cannot read
};

/// Whether standard input has a byte to read now (INT 21h 4406h).
InputState standard_input_state();

/// Reads one byte of standard input; -1 at its end or on an error.
int read_standard_input_byte();

/// A program's help and messages on standard output and standard error, code page 437
/// as DOS shows it.
class StandardStreams : public ProgramOutput {
 public:
  void write_output(std::string_view text) override { write_standard_output(text); }
  void write_error(std::string_view text) override { write_standard_error(text); }
};

}  // namespace tav::dos
