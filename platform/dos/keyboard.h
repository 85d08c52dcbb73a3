// Keys of a DOS program: the BIOS keyboard (INT 16h) when standard input is the
// console, else the bytes of the redirected standard input (a file, or a caller's
// line through a redirecting BBS), read through DOS.
#pragma once

#include <cstdint>

namespace tav::dos {

/// A key from the keyboard: a character, or an extended key (cursor keys, function
/// keys) as its scan code in the high byte with the low byte 0.
struct BiosKey {
  std::uint16_t code = 0;
  bool extended = false;
};

/// True when a key waits in the BIOS keyboard buffer.
bool bios_key_waiting();

/// The next key of the BIOS keyboard buffer, waiting for one.
BiosKey bios_read_key();

/// Bytes of a redirected standard input.
class RedirectedInput {
 public:
  /// The next byte, or 0 when none waits yet or the input has ended.
  std::uint16_t poll();
  /// Whether the input has ended: a file read to its end, or one DOS cannot read.
  bool ended() const { return ended_; }

 private:
  bool ended_ = false;
};

}  // namespace tav::dos
