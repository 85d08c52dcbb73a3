// What an add-on of the suite gets from the BBS host it runs in: four values set
// before the entry runs, and the host's operations (screen, keys, pauses, the
// configuration lookup of core/config_lookup.h, key handlers). The monitor and the
// setter see the host only through this interface; each platform (POSIX terminal,
// DOS, Windows console) implements it, and the tests implement it with a virtual
// screen and a virtual clock.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/config_lookup.h"
#include "core/host_values.h"
#include "core/text.h"

namespace tav {

/// A handler the host offers keys to before it handles them itself (handler kind 6:
/// local keys). An extended key comes as its scan code in the high byte, low byte 0.
class KeyHandler {
 public:
  virtual ~KeyHandler() = default;
  /// 1 when the handler took the key, 0 to leave it to the host.
  virtual int handle_key(std::uint16_t code) = 0;
};

inline constexpr int kLocalKeyHandler = 6;
/// Ctrl-L, the Unix key for "draw the screen again": a host hands it out when its
/// screen may show something else than what was drawn (a resumed terminal, a new
/// size), and a user may type it.
inline constexpr std::uint16_t kRedrawKey = 12;
/// The announcement kind that tells the host the add-on's name.
inline constexpr int kAnnounceAddOnName = 5;

class Host : public ConfigLookup {
 public:
  virtual const HostValues& values() const = 0;

  /// Moves the cursor: the next output starts at `column`, `row`, both from 1.
  virtual void host_goto(int column, int row) = 0;
  /// The next output uses this PC text attribute (bits 0-3 foreground, 4-6
  /// background, 7 blink).
  virtual void host_colour(std::uint8_t attribute) = 0;
  /// Shows the formatted text (code page 437) at the cursor.
  void host_print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  /// A key code; low byte 0 when no key waits. Never blocks.
  virtual std::uint16_t host_poll_key() = 0;
  /// The next key code, waiting for one.
  virtual std::uint16_t host_get_key() = 0;
  /// Returns after about `milliseconds`.
  virtual void host_pause(std::uint32_t milliseconds) = 0;
  /// Waits until a key waits or until `milliseconds` have passed since the previous
  /// wait ended, whichever comes first (a host may end it sooner), and gives the whole
  /// milliseconds passed since then, at most `milliseconds`: a loop that counts its
  /// passes in milliseconds adds them to its count, its own work between the waits
  /// included. This one is the plain pass of a host that keeps no time: a 1 ms pause,
  /// counted as 1; a host that can sleep until a key arrives does better.
  virtual std::uint32_t host_wait_key(std::uint32_t milliseconds);
  /// Offers each local key to `handler` first from now on (kind 6, the only kind of
  /// handler the suite's hosts offer keys to); one handler at a time.
  void host_install_handler(int kind, KeyHandler* handler);
  /// Stops offering keys to `handler`.
  void host_remove_handler(int kind, KeyHandler* handler);
  /// Tells the host who runs (kind 5: the add-on's name); nothing is read back.
  virtual void host_announce(int kind, const char* text) = 0;

  /// The installed local key handler, null when none.
  KeyHandler* local_key_handler() const { return local_key_handler_; }

 protected:
  /// The key `code` a host has read, once an extended key was offered to the
  /// installed handler first, as the BBS host offers it: 0 when the handler took it.
  /// A key taken is used up: that call has none, and the next key waits for the next
  /// call, so the key taken is seen before any later one.
  std::uint16_t offered_to_handler(std::uint16_t code, bool extended) const {
    return extended && local_key_handler_ != nullptr && local_key_handler_->handle_key(code) != 0
               ? 0
               : code;
  }

  /// Shows `text` (code page 437 bytes) at the cursor; host_print ends here.
  virtual void show_text(std::string_view text) = 0;

 private:
  KeyHandler* local_key_handler_ = nullptr;
};

}  // namespace tav
