// The process's terminal in raw mode, and the signals around it. Raw mode delivers
// keys byte by byte as typed (no echo, no line editing, Ctrl-C, Ctrl-\ and Ctrl-Z still
// signals); it is set flag by flag from a copy of the settings found at the start, and
// the cursor is hidden while it lasts. stop_raw_terminal() gives the terminal back as
// it was found (colour reset, cursor shown, those settings); it is the one way back
// and runs on every way out:
//
// - a signal whose default action ends the process: the terminal is given back, then
//   the process ends by that signal as it would have without the monitor;
// - Ctrl-Z (and a read or write from the background): the terminal is given back
//   before the process stops; after it goes on, or when the stop did not stop it (a
//   process group without job control), raw mode is set again;
// - a signal that was ignored when raw mode started stays ignored.
//
// On the way out by a signal or a stop the cursor is put at the start of the row that
// set_leaving_row() named last, so that the shell's prompt comes under what was drawn;
// the normal way out leaves it where the program put it.
//
// After a resume and after the terminal changed its size, the screen may show
// anything by now: take_redraw_request() says so once. The resume and size signals
// are blocked while raw mode lasts and taken only in a wait that unblocks them with
// raw_terminal_wait_mask(), so that none comes between a check and the wait and is
// noticed a whole wait too late.
#pragma once

#include <signal.h>

namespace tav::posix {

/// Sets raw mode on `input` and hides the cursor on `output` (descriptors it does not
/// own). `colour`: the colour is reset on the way back (false when no colour is ever
/// sent). False with errno when input is no terminal, its settings cannot be read or
/// set, or raw mode is already started.
bool start_raw_terminal(int input, int output, bool colour);

/// As start_raw_terminal for a program whose input is no terminal but whose output is
/// (a wall display fed from a script): the cursor hidden and every way out handled as
/// above, the terminal's settings left alone. False when `output` is no terminal or
/// one of the two is started already.
bool start_display_terminal(int output, bool colour);

/// Gives the terminal back as it was found and removes the signal handlers. Does
/// nothing when raw mode is not started; a failure on the way is tolerated.
void stop_raw_terminal();

/// The row (from 1) where the cursor goes when a signal or a stop takes the terminal
/// back; 0 leaves it where it is.
void set_leaving_row(int row);

/// True once after a resume from a stop or a change of the terminal's size.
bool take_redraw_request();

/// The signal mask to wait with while raw mode lasts (nullptr when it is not started):
/// the one found at the start, in which the resume and size signals are open.
const sigset_t* raw_terminal_wait_mask();

}  // namespace tav::posix
