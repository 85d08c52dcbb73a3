// The console as the monitor takes it over and gives it back. While it runs, the
// console's input gives single key events (no line editing, no echo, window size
// events on) and the cursor is hidden; Ctrl-C and Ctrl-Break still end the program.
// With input redirected and the board drawn on the console, only the cursor is
// taken over.
// Whatever ends the run (a key, Ctrl-C, Ctrl-Break, the window closed, the user
// logging off), the input mode and the cursor are put back as they were found: the
// console's control handler restores them, and puts the cursor under the board as
// the end of a run does, before Windows ends the process.
#pragma once

namespace tav::windows {

/// Takes the console over; false when neither standard input nor standard output is
/// a console, or the input's mode cannot be set. One session at a time.
bool start_console_session();

/// Gives the console back as it was found; nothing when no session runs. Safe to
/// call from the console's control handler thread.
void stop_console_session();

/// Where the cursor goes when Ctrl-C, Ctrl-Break or a closed window ends the session:
/// `column`, `row` of the screen buffer, from 0 (the row under the board).
void leave_cursor_at(int column, int row);

}  // namespace tav::windows
