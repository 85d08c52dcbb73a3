// A byte writer that keeps what the terminal encoder writes in a string, for a
// program that sends the encoded text somewhere else afterwards (a snapshot, a
// message written at once).
#pragma once

#include <string>
#include <string_view>

#include "core/terminal_output.h"

namespace tav {

class StringWriter : public ByteWriter {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

}  // namespace tav
