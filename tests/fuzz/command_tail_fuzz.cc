// Fuzzes the tool's command-line splitter: any program name and any command tail.
// The argument list is always a proper C list (count texts, then a null), every text
// lies inside the splitter's room and is terminated, and no argument from the tail
// holds the CR that ends a DOS tail.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>

#include "core/command_tail.h"
#include "tests/fuzz/require.h"

using tav::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string program = input.ConsumeRandomLengthString(300);
  const std::string tail = input.ConsumeRemainingBytesAsString();
  const tav::CommandTail line(program, tail);
  require(line.count() >= 0 && line.count() <= tav::CommandTail::kMaxArguments);
  require(line.arguments()[line.count()] == nullptr);
  std::size_t used = 0;
  for (int i = 0; i < line.count(); ++i) {
    const char* argument = line.arguments()[i];
    require(argument != nullptr);
    const std::size_t length = std::strlen(argument);
    used += length + 1;
    require(i == 0 || std::memchr(argument, '\r', length) == nullptr);
  }
  require(used <= tav::CommandTail::kRoom);
  return 0;
}
