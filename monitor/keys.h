// The monitor's key input: plain characters as they are, cursor keys as PC extended
// codes (scan code x 256), whether they come as an ANSI escape sequence from a remote
// terminal or as a local cursor key the host offers to the installed key hook.
// Reading never waits for a key to begin with. After Esc it waits at most half a
// second for the rest of the sequence, however many characters that is; a sequence
// cut off (Esc [ 1 and nothing after) is dropped once that time is up.
#pragma once

#include <cstdint>

#include "host/host.h"

namespace tav {

inline constexpr int kNoKey = -1;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeyUp = 0x4800;
inline constexpr int kKeyDown = 0x5000;
inline constexpr int kKeyRight = 0x4D00;
inline constexpr int kKeyLeft = 0x4B00;

class KeyReader : public KeyHandler {
 public:
  explicit KeyReader(Host& host) : host_(host) {}
  KeyReader(const KeyReader&) = delete;
  KeyReader& operator=(const KeyReader&) = delete;

  /// kNoKey when no key waits, a character code 1-255, or an extended code
  /// (kKeyUp, kKeyDown, kKeyRight, kKeyLeft).
  int read_key();

  /// Offers the host's local keys to this reader (handler kind 6).
  void install_key_hook() { host_.host_install_handler(kLocalKeyHandler, this); }
  void remove_key_hook() { host_.host_remove_handler(kLocalKeyHandler, this); }

  /// The key hook: takes a local cursor key (1) and leaves every other key (0). A
  /// cursor key not yet read is replaced by a newer one.
  int handle_key(std::uint16_t code) override;

 private:
  /// The next code of the input: a character, kNoKey, or 0 with the scan code of an
  /// extended key waiting in pending_key_.
  int next_code();
  /// The rest of an escape sequence after Esc.
  int decode_escape();
  /// The next character of a sequence, waited for in at most `tries_left` pauses of
  /// the sequence's half second (the ones it takes are used up); 0 when none came.
  int awaited_character(int& tries_left);

  Host& host_;
  std::int16_t pending_key_ = -1;  ///< handed out next: a scan code or a key after Esc
  std::int16_t hook_key_ = -1;     ///< scan code the hook stored
};

}  // namespace tav
