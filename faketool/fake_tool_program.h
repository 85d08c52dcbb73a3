// tavfake as a program started at a prompt or from a batch file: its name, its help
// (it takes only --help and --version as options) and the status of a wrong call, one
// source for every platform.
#pragma once

#include "core/program_options.h"
#include "faketool/fake_tool.h"

namespace tav {

inline constexpr const char* kFakeToolHelpHead =
    "Usage: " TAV_FORMS("tavfake NODE \"FAKE USER NAME\" ACTIVITY WORDS",
                        "TAVFAKE node \"fake user name\" activity words") "...\n"
    "\n"
    "Gives the node a fake user: its activity file USERDOES.<node> in the board's\n"
    "system directory gets the words, joined by single blanks, as line 1 and the name\n"
    "as line 2, replacing what was there. While nobody is on line at that node,\n"
    "" TAV_FORMS("tavlix", "TAVLIX") " shows that name doing that. The name is cut to 59 characters, the\n"
    "activity to 127. The board's system directory is the value of the environment\n"
    "variable PROBOARD, which must be set (" TAV_FORMS(
        "with or without a / at its end", "SET\nPROBOARD=C:\\PB, with or without a \\ at its end") ").\n"
    "\n";

inline constexpr const char* kFakeToolHelpTail =
    "\n"
    "" TAV_FORMS("Exit status", "ERRORLEVEL") ": 0 written, and 0 after the usage line (fewer than three "
    "arguments),\n"
    "as batch files have always seen it; 1 PROBOARD not set or empty, a node that is\n"
    "not 1-65535, or a file name that would be too long; 2 the file could not be\n"
    "written in seven attempts 500 ms apart.\n";

inline constexpr ProgramDescription kFakeToolProgram{
    "tavfake", "TAVFAKE",         kFakeToolOptions,  false,
    false,     kFakeToolHelpHead, kFakeToolHelpTail, kFakeToolBadNode};

}  // namespace tav
