// Where a program's help and messages go: its standard output and its standard error,
// as each platform reaches them and in the character set of its terminal.
#pragma once

#include <string_view>

#include "core/input_text.h"

namespace tav {

class ProgramOutput {
 public:
  virtual ~ProgramOutput() = default;
  /// Writes `text` (code page 437 bytes) to standard output, as the platform shows
  /// such a text: line ends, tabs and the bell act as such.
  virtual void write_output(std::string_view text) = 0;
  /// Writes `text` (code page 437 bytes) to standard error, shown likewise.
  virtual void write_error(std::string_view text) = 0;
  /// The encoding of what the user types (arguments, paths, variables), which a
  /// message quoting it makes code page 437 first.
  virtual InputEncoding typed_encoding() const { return InputEncoding::cp437; }
};

}  // namespace tav
