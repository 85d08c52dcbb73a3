// What a program of the suite says about itself outside its work: its version line
// and its message about a wrong call, alike in every program and on both platforms.
#pragma once

#include "core/program_options.h"
#include "core/program_output.h"
#include "core/text.h"

namespace tav {

/// Replaces `out` by the version line of the program `name`: "tavlix 0.1.0\n".
void format_version_line(TextSink out, const char* name);

/// Room of a message about a wrong call with its hint at the help.
using WrongCallText = Text<OptionMessage::capacity + 80>;

/// Replaces `out` by the message of the program `name` about a wrong call: `message`
/// (which may quote what the user typed) and the hint at its help.
void format_wrong_call(TextSink out, const char* name, const char* message);

/// Writes `program`'s message about a wrong call (format_wrong_call) to standard
/// error: `message` may quote what the user typed, in the output's typed encoding, and
/// is made code page 437 with no control byte first, so that it cannot act on the
/// terminal (on DOS, where it is code page 437 already, it is shown as typed). The
/// exit status of a wrong call.
int wrong_call(const ProgramCall& program, ProgramOutput& output, const char* message);

}  // namespace tav
