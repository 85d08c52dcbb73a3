#include "core/program_messages.h"

#include "core/cp437.h"
#include "core/format.h"
#include "core/input_text.h"
#include "core/version.h"

namespace tav {

void format_version_line(TextSink out, const char* name) {
  format_text(out, "%s %s\n", name, kSuiteVersion);
}

void format_wrong_call(TextSink out, const char* name, const char* message) {
  format_text(out, "%s: %s\nTry '%s --help' for more information.\n", name, message, name);
}

int wrong_call(const ProgramCall& program, ProgramOutput& output, const char* message) {
  OptionMessage shown;
  if constexpr (kOtherCharsets) {
    append_for_message(shown.sink(), message, output.typed_encoding());
    message = shown.c_str();
  }  // on DOS the message is shown as the user typed it, in code page 437 already
  WrongCallText text;
  format_wrong_call(text.sink(), program.name, message);
  output.write_error(text.view());
  return program.wrong_call_status;
}

}  // namespace tav
