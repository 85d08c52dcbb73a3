// Fuzzes the terminal output encoder: any sequence of moves (any numbers), colours
// and texts (any bytes), in every style. Whatever the data, the only control bytes
// that leave the encoder are those of its own cursor and colour sequences (ESC [
// digits ; digits H, ESC [ digits ; ... m), plus, for the program's own messages,
// bell, tab, CR and LF. UTF-8 output is valid UTF-8 with no C1 control in it.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "core/terminal_output.h"
#include "tests/fuzz/require.h"
#include "tests/support/terminal_safety.h"

using tav::fuzz::require;

namespace {

class StringWriter : public tav::ByteWriter {
 public:
  std::string bytes;
  void write(std::string_view more) override { bytes.append(more); }
};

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
        output.set_screen_size(input.ConsumeIntegralInRange<int>(0, 300),
                               input.ConsumeIntegralInRange<int>(0, 100));
        break;
      default:
        output.text(input.ConsumeRandomLengthString(100));
        break;
    }
  }
  const tav::TerminalSafety rules{style.charset == tav::Charset::utf8,
                                  style.controls == tav::TextControls::for_layout};
  require(tav::terminal_safety_fault(writer.bytes, rules).empty());
  return 0;
}
