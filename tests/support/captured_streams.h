// A program's standard output and standard error as a test keeps them: each stream's
// texts appended to a string of the test's (one string for both where the order
// between them matters).
#pragma once

#include <string>
#include <string_view>

#include "core/program_output.h"

namespace tav {

class CapturedStreams : public ProgramOutput {
 public:
  CapturedStreams(std::string& output, std::string& error) : output_(output), error_(error) {}
  void write_output(std::string_view text) override { output_.append(text); }
  void write_error(std::string_view text) override { error_.append(text); }

 private:
  std::string& output_;
  std::string& error_;
};

}  // namespace tav
