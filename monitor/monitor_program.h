// tavlix as a program started at a prompt or from a menu entry: its name, the options
// it takes, its help and the status of a wrong call, one source for every platform.
#pragma once

#include "core/program_options.h"

namespace tav {

/// The exit status of a wrong option or directory.
inline constexpr int kMonitorWrongCall = 2;

// The parts are adjacent string literals joined at compile time, so each form picked by TAV_FORMS
// or TAV_THREE_FORMS must be a literal too. Of three forms the second is the short DOS one, here
// as in kMonitorHelpTail. Mind the line ends when editing a form: those after "refreshes it" each
// carry their own last newline, while those after "what it shows" stop at the full stop and share
// the newline that follows the macro. The text breaks off after "Options:" and the tail starts
// with a newline, which leaves room for an option list between them.
inline constexpr const char* kMonitorHelpHead =
    "Usage: " TAV_FORMS("tavlix [OPTION]", "TAVLIX [option]") "...\n"
    "Shows who is on line at each node of the board and what they are doing, at the\n"
    "places and in the colours of " TAV_FORMS("tavlix.ini", "TAVLIX.INI") ", and refreshes it "
    TAV_THREE_FORMS("soon after\nthe board changes and at least every DELAY passes.\n",
                    "every DELAY passes.\n",
                    "soon after\nthe board changes and at least every DELAY passes.\n")
    "The screen is not cleared: the fields are drawn over what it shows" TAV_THREE_FORMS(
        " (a new\n"
        "window size clears it).",
        ". When output\n"
        "is redirected, the screen goes there as ANSI sequences (code page 437).",
        " (a new\n"
        "window size clears it). When output is redirected, the screen goes there as\n"
        "ANSI sequences (code page 437).") "\n"
    "\n"
    "Options:\n";

// On DOS the keys and the ERRORLEVEL in short, as the .COM file has little room.
inline constexpr const char* kMonitorHelpTail = "\n" TAV_THREE_FORMS(
    "Keys:\n"
    "  Enter, Esc            end\n"
    "  2, cursor down        scroll one node down\n"
    "  8, cursor up          scroll one node up\n"
    "  Ctrl-L                draw every field again\n"
    "Input that is no terminal gives its keys; once it has ended, tavlix goes on\n"
    "showing the board until a signal ends it (a wall display started by a script).\n"
    "\n"
    "Environment:\n"
    "  PROBOARD              the system directory when --system-dir is not given\n"
    "  NO_COLOR              when set and not empty, no colours are sent\n"
    "  LANG, LC_ALL, LC_CTYPE  the locale; a UTF-8 one makes utf8 the default\n"
    "                        charset, any other ascii\n"
    "  TERM                  the terminal; unset or dumb, tavlix refuses to start\n"
    "                        (--once prints the board there)\n"
    "\n"
    "Exit status: 0 when ended by a key, the board printed or --check found no\n"
    "problem; 1 when the terminal cannot place the cursor or be set up, the output\n"
    "not written, or --check found a problem; 2 for a wrong option or directory.\n"
    "A run whose settings or board have problems ends with a line on standard\n"
    "error that points to --check.\n",
    "Keys: Enter or Esc end; 2 or cursor down, 8 or cursor up scroll one node.\n"
    "ERRORLEVEL: 0 when ended by a key, 2 for a wrong option or directory.\n",
    "Keys: Enter or Esc end; 2 or cursor down, 8 or cursor up scroll one node;\n"
    "Ctrl-L draws every field again. Input that is no console gives its keys.\n"
    "\n"
    "ERRORLEVEL: 0 when ended by a key, the board printed or --check found no\n"
    "problem; 1 when the console cannot be set up, the output not written, or\n"
    "--check found a problem; 2 for a wrong option or directory. A run whose\n"
    "settings or board have problems ends with a line that points to --check.\n");

// The values are matched to the fields by position alone. The two flags stand side by side and
// have the same type, as do the two help texts, so only their order tells them apart.
// kMonitorHelpTail spells the status 2 out in each of its forms instead of deriving it from
// kMonitorWrongCall: if the constant changes, those texts have to change with it.
inline constexpr ProgramDescription kMonitorProgram{
    "tavlix", "TAVLIX",         kMonitorOptions,  false,
    false,    kMonitorHelpHead, kMonitorHelpTail, kMonitorWrongCall};

}  // namespace tav
