// Bytes on their way to the terminal, gathered so that a refresh reaches it in a few
// writes rather than one per sequence. The owner flushes before anything that waits,
// so that the screen is up to date whenever the program stands still.
#pragma once

#include <string>
#include <string_view>

#include "core/terminal_output.h"

namespace tav::posix {

class BufferedOutput : public ByteWriter {
 public:
  /// Writes to `output`, a descriptor it does not own.
  explicit BufferedOutput(int output) : output_(output) {}

  /// Keeps `bytes`; writes them all once enough are kept.
  void write(std::string_view bytes) override;
  /// Writes what is kept, waiting while the terminal takes no more. Bytes the terminal
  /// refuses for good (it is gone) are dropped.
  void flush();

 private:
  int output_;
  std::string buffer_;
};

}  // namespace tav::posix
