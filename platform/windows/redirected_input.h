// Keys from a standard input that is no console: the bytes of a file or a pipe (a
// caller's line through a redirecting BBS, a test's script), each a key.
#pragma once

#include <cstdint>

namespace tav::windows {

class RedirectedInput {
 public:
  /// Reads the standard input this process has (a HANDLE).
  explicit RedirectedInput(void* input) : input_(input) {}
  /// The next byte, or 0 when none waits yet. Once the input has ended, every call
  /// gives Enter (13), so a program waiting for Enter or Esc ends.
  std::uint16_t poll();
  /// The next byte, waiting for one (Enter once the input has ended).
  std::uint16_t wait();
  /// True when poll would give a key now: a byte waits, or the input has ended.
  bool key_waits();

 private:
  std::uint16_t read_byte();

  void* input_;
  bool ended_ = false;
};

}  // namespace tav::windows
