// Ctrl-C and Ctrl-Break on DOS, ended the program's own way. DOS calls INT 23h when
// it finds Ctrl-C or Ctrl-Break at one of its calls (at every call under BREAK ON),
// and its own handler ends the program right there, leaving the screen as the program
// had it: the cursor hidden, the colour set. The handler here only notes the request
// and lets DOS go on, so that the program ends its own way at its next look at the
// keys. DOS puts the old vector back when the program ends.
#pragma once

namespace tav::dos {

/// Points INT 23h at the handler that notes the request.
void note_break_requests();

/// Whether DOS found Ctrl-C or Ctrl-Break since note_break_requests.
bool break_requested();

}  // namespace tav::dos
