// tavset as a program started from a menu entry or at a prompt: its name, the options
// it takes, its help and the status of a wrong call, one source for every platform.
#pragma once

#include "core/program_options.h"
#include "setter/setter.h"

namespace tav {

inline constexpr const char* kSetterHelpHead =
    "Usage: " TAV_FORMS("tavset (--node N | --dropfile PATH) [OPTION]... [--] WORD...",
                        "TAVSET (/N:node | /D:PATH) [option]... [--] word...") "\n"
    "\n"
    "Records the words, joined by single blanks, as what the caller on the node is\n"
    "doing: the one line of USERDOES.<node> in the board's system directory, which\n"
    "" TAV_FORMS("tavlix", "TAVLIX") " shows beside the caller's name. A fake name " TAV_FORMS("tavfake", "TAVFAKE") " left "
    "for the node is\n"
    "removed.\n"
    "\n";

inline constexpr const char* kSetterHelpTail =
    "\n"
    "Options end at the first " TAV_FORMS("WORD", "word") " or at \"--\". " TAV_FORMS("Exit status", "ERRORLEVEL") ": 0 "
    "written, 1 bad call\n"
    "(nothing written), 2 the file could not be written in seven attempts.\n";

/// Options first, then the words; the file goes straight into the system directory.
inline constexpr ProgramDescription kSetterProgram{
    "tavset", "TAVSET",        kSetterOptions,  true,
    true,     kSetterHelpHead, kSetterHelpTail, kSetterBadCall};

}  // namespace tav
