// Fuzzes the conversion of what a user typed into code page 437: any bytes, either
// encoding, any room. The text stays within its room and terminated; from UTF-8 it
// never holds more characters than the input had characters or stray bytes; a message's
// copy holds no control byte; and the cut of a smaller room is the start of the cut
// of a larger one, so a cut never changes the characters before it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>

#include "core/input_text.h"
#include "tests/fuzz/require.h"

using tav::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto encoding = input.ConsumeBool() ? tav::InputEncoding::utf8 : tav::InputEncoding::cp437;
  const std::string text = input.ConsumeRemainingBytesAsString();

  tav::Text<60> short_one;
  tav::Text<300> long_one;
  tav::append_as_cp437(short_one.sink(), text, encoding);
  tav::append_as_cp437(long_one.sink(), text, encoding);
  require(short_one.size() <= 59 && short_one.c_str()[short_one.size()] == '\0');
  require(long_one.view().substr(0, short_one.size()) == short_one.view());
  require(long_one.size() <= text.size());
  if (encoding == tav::InputEncoding::cp437) {
    require(long_one.view() == std::string_view(text).substr(0, long_one.size()));
  }

  tav::Text<300> message;
  tav::append_for_message(message.sink(), text, encoding);
  require(message.size() == long_one.size());
  for (char c : message.view()) {
    require(static_cast<unsigned char>(c) >= 0x20 && c != '\x7F');
  }
  return 0;
}
