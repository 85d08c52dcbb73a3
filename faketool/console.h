// Where the tool's messages go: standard output on the platform it runs on. The
// messages are code page 437 texts; the platform shows them as its terminal needs.
#pragma once

#include <string_view>

namespace tav {

class Console {
 public:
  virtual ~Console() = default;
  /// Writes `text` (code page 437 bytes) to standard output.
  virtual void write(std::string_view text) = 0;
};

}  // namespace tav
