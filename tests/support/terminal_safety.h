// A check of bytes bound for a terminal: whatever data they carry, the only control
// bytes in them may be the encoder's own cursor and colour sequences (ESC [ numbers
// H or m), plus, where the program's own messages are laid out, bell, tab, CR and LF.
// UTF-8 output must be well formed and free of C1 controls (U+0080-U+009F), which some
// terminals obey like ESC sequences. Used by the hostile-input tests and the fuzz
// target of the encoder.
#pragma once

#include <string>
#include <string_view>

namespace tav {

struct TerminalSafety {
  bool utf8 = true;              ///< the bytes are UTF-8; else single bytes (code page 437)
  bool layout_controls = false;  ///< bell, tab, CR and LF may appear
};

/// Empty when `bytes` are safe for a terminal as above; else what is wrong and where.
std::string terminal_safety_fault(std::string_view bytes, const TerminalSafety& rules);

}  // namespace tav
