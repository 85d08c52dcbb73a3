// The keys of a Windows console as the BBS host's key codes: a character as its code
// page 437 byte, an extended key (cursor keys, function keys) as its PC scan code in
// the high byte with the low byte 0, as the BIOS gives it on DOS. The mapping goes by
// virtual-key code, not by the character: under wine, Esc arrives as key 27 with no
// character, and a cursor key has none anywhere.
#pragma once

#include <windows.h>

#include <cstdint>

namespace tav::windows {

struct ConsoleKey {
  std::uint16_t code = 0;  ///< 0: the event is no key for the host (a release, Shift alone)
  bool extended = false;
};

/// The host's key for the console key event `event`.
ConsoleKey host_key_of(const KEY_EVENT_RECORD& event);

}  // namespace tav::windows
