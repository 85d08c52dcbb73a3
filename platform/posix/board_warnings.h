// What a sysop is told at start about a board the monitor would otherwise show wrongly
// without a word: no on-line list (every node free, which looks like a quiet board
// rather than a wrong directory), or an on-line list or settings file that is there
// but cannot be read (another user's file, a directory in its place), and every board
// file that is a link another user planted, which no reader follows.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"

namespace tav::posix {

/// The warnings for the board of `values`, each a line without its program's name;
/// none when the board can be read. A missing settings file is no warning: the
/// defaults are a board's plain setup.
std::vector<std::string> board_warnings(const HostValues& values);

/// Prints `board_warnings` on stderr as "PROGRAM: warning: ...".
void warn_about_board(const char* program, const HostValues& values);

}  // namespace tav::posix
