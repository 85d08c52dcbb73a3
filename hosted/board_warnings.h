// What a sysop is told at start about a board the monitor would otherwise show wrongly
// without a word: no on-line list (every node free, which looks like a quiet board
// rather than a wrong directory), or an on-line list or settings file that is there
// but cannot be read (another user's file, a directory in its place), and what only
// the platform's files can bring (on POSIX, a board file that is a link another user
// planted, which no reader follows).
#pragma once

#include <string>
#include <vector>

#include "core/program_output.h"
#include "hosted/platform.h"

namespace tav {

/// The warnings for the board of `values` on `platform`, each a line without its
/// program's name; none when the board can be read. A missing settings file is no
/// warning: the defaults are a board's plain setup. Each is a finding of the settings
/// check (`--check`) in the words of its report, as warning_text gives it.
std::vector<std::string> board_warnings(Platform& platform, const HostValues& values);

/// `finding` as one line: "FILE: WHAT; INSTEAD" (the file and what the monitor does
/// instead where the finding has them).
std::string warning_text(const Finding& finding);

/// Writes each of `warnings` to standard error through `output` as "PROGRAM: warning:
/// ...", made code page 437 from what the user types, a control byte in a path shown
/// as "?" (a path can hold any byte), so none can act on the terminal.
void print_warnings(const char* program, const std::vector<std::string>& warnings,
                    ProgramOutput& output);

}  // namespace tav
