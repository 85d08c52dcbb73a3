// Where a program's help and messages go: its standard output and its standard error,
// as each platform reaches them and in the character set of its terminal.
#pragma once

#include <string_view>

namespace tav {

class ProgramOutput {
 public:
  virtual ~ProgramOutput() = default;
  /// Writes `text`, the program's own ASCII, to standard output.
  virtual void write_output(std::string_view text) = 0;
  /// Writes `text`, a message that may quote what the user typed, paths and file
  /// contents, to standard error.
  virtual void write_error(std::string_view text) = 0;
};

}  // namespace tav
