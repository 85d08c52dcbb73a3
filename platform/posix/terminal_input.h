// The keys of a POSIX terminal as the BBS host hands them out: the bytes the terminal
// sends, one at a time, read without waiting or with a wait that ends at a deadline.
// A cursor key in its application form (ESC O A to D, sent while the terminal is in
// the cursor-key mode some other program may have left it in) is handed out in its
// normal form (ESC [ A to D), so that the monitor never has to change that mode. When
// a terminal has hung up every read gives Enter, so that a program waiting for Enter
// or Esc ends. Input that is no terminal (a pipe, a file, /dev/null) and has ended
// gives no key any more, and a wait on it lasts its time: a monitor started from a
// script as a wall display goes on until a signal ends it, as it would with a
// terminal nobody types on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tav::posix {

class TerminalInput {
 public:
  /// Reads from `input`, a descriptor it does not own.
  explicit TerminalInput(int input);

  /// The next byte, 0 when none waits. Never waits.
  std::uint16_t poll_byte();
  /// The next byte, waiting as long as it takes.
  std::uint16_t wait_byte();
  /// Waits until a byte waits, `also` (a descriptor, -1 for none) is readable or
  /// `nanoseconds` passed (a signal may end it sooner); nothing is taken from either.
  void wait_readable(std::int64_t nanoseconds, int also = -1);
  /// Takes what the terminal sent by now, behind the bytes held, without waiting;
  /// true when Enter or Esc (one that starts no cursor key) is among the bytes held,
  /// or the terminal hung up. The bytes stay to be handed out.
  bool ending_key_waits();

 private:
  /// Reads what the terminal has sent, waiting up to `timeout_ns` (-1: no limit) or
  /// until `also` is readable.
  void read_input(std::int64_t timeout_ns, int also = -1);
  /// The next byte read and not yet handed out, 0 when none.
  std::uint16_t take_byte();
  bool holds_bytes() const { return start_ < end_ || hung_up(); }
  /// A terminal that hung up: every read gives Enter.
  bool hung_up() const { return ended_ && from_terminal_; }
  /// A read that filled its room may have cut a cursor key in application form after
  /// its "O" (keys held down pile up while a refresh flashes); the letter, sent with
  /// it, is taken too, so that the key is not read as Esc, which ends the monitor.
  void take_cut_cursor_key_letter();

  /// Bytes one read takes; the buffer holds one more, for a cut cursor key's letter.
  static constexpr std::size_t kReadSize = 64;

  int input_;
  bool from_terminal_;
  std::array<unsigned char, kReadSize + 1> buffer_{};
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  /// The last byte of the last read was Esc: an "O" that starts the next read may be
  /// the middle of an application cursor key.
  bool escape_before_ = false;
};

}  // namespace tav::posix
