// Keys from a standard input that is no console: the bytes of a file or a pipe (a
// caller's line through a redirecting BBS, a test's script), each a key. Once that
// input has ended it gives no key any more, as the POSIX monitor's does: a monitor
// started with its input from NUL or a script's pipe, as a wall display, goes on
// until Ctrl-C, Ctrl-Break or the closed console ends it.
#pragma once

#include <cstdint>

namespace tav::windows {

class RedirectedInput {
 public:
  /// Reads the standard input this process has (a HANDLE).
  explicit RedirectedInput(void* input) : input_(input) {}
  /// The next byte, or 0 when none waits (always 0 once the input has ended).
  std::uint16_t poll();
  /// The next byte, waiting for one; once the input has ended it waits until the
  /// process is ended.
  std::uint16_t wait();
  /// True when poll would give a key now: a byte waits, or a file may give one. False
  /// once the input has ended, so that a wait on it lasts its time.
  bool key_waits();

 private:
  /// The next byte; 0, with ended_ set, at the end of the input.
  std::uint16_t read_byte();

  void* input_;
  bool ended_ = false;
};

}  // namespace tav::windows
