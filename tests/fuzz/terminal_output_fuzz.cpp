// Fuzzes the terminal output encoder: any sequence of moves (any numbers), colours
// and texts (any bytes), in every style. Whatever the data, the only control bytes
// that leave the encoder are those of its own cursor and colour sequences (ESC [
// digits ; digits H, ESC [ digits ; ... m), plus, for the program's own messages,
// bell, tab, CR and LF. UTF-8 output is valid UTF-8 with no C1 control in it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "host/terminal_output.h"

namespace {

void require(bool condition) {
  if (!condition) {
    std::abort();
  }
}

class StringWriter : public tav::ByteWriter {
 public:
  std::string bytes;
  void write(std::string_view more) override { bytes.append(more); }
};

/// Checks one control sequence starting at `i` (an ESC); the index after it.
std::size_t check_sequence(const std::string& out, std::size_t i) {
  require(i + 1 < out.size() && out[i + 1] == '[');
  std::size_t j = i + 2;
  std::size_t digits = 0;
  while (j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';')) {
    digits = out[j] == ';' ? 0 : digits + 1;
    require(digits <= 5);
    ++j;
  }
  require(j < out.size() && (out[j] == 'H' || out[j] == 'm'));
  return j + 1;
}

/// The length of the UTF-8 sequence at `i`, which must be well formed and no C1
/// control; ASCII control bytes are looked at by the caller.
std::size_t check_utf8(const std::string& out, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(out[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    return 1;
  }
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  require(length != 0 && i + length <= out.size());
  std::uint32_t code = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    require((byte(i + k) & 0xC0) == 0x80);
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  require(code >= 0xA0);
  return length;
}

void check_output(const std::string& out, const tav::TerminalStyle& style) {
  for (std::size_t i = 0; i < out.size();) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c == 0x1B) {
      i = check_sequence(out, i);
      continue;
    }
    if (c < 0x20 || c == 0x7F) {
      require(style.controls == tav::TextControls::for_layout &&
              (c == '\a' || c == '\t' || c == '\r' || c == '\n'));
    }
    i += style.charset == tav::Charset::utf8 ? check_utf8(out, i) : 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  tav::TerminalStyle style;
  style.charset = input.ConsumeBool() ? tav::Charset::utf8 : tav::Charset::cp437;
  style.colour = input.ConsumeBool();
  style.controls =
      input.ConsumeBool() ? tav::TextControls::as_glyphs : tav::TextControls::for_layout;
  style.columns = input.ConsumeIntegralInRange<int>(-1, 300);
  StringWriter writer;
  tav::TerminalOutput output(style, writer);
  while (input.remaining_bytes() > 0) {
    switch (input.ConsumeIntegralInRange<int>(0, 5)) {
      case 0:
        output.move_to(input.ConsumeIntegral<int>(), input.ConsumeIntegral<int>());
        break;
      case 1:
        output.set_attribute(input.ConsumeIntegral<std::uint8_t>());
        break;
      case 2:
        output.forget_state();
        break;
      case 3:
        output.reset_attributes();
        break;
      case 4:
        output.set_columns(input.ConsumeIntegralInRange<int>(0, 300));
        break;
      default:
        output.text(input.ConsumeRandomLengthString(100));
        break;
    }
  }
  check_output(writer.bytes, style);
  return 0;
}
