// KEYSTUFF.COM, a test helper: puts keys into the BIOS keyboard buffer (INT 16h 05h),
// as if typed, for the program the batch file runs next. Each argument is one key:
// UP, DOWN, LEFT, RIGHT (extended keys), ENTER, ESC, CTRLC, BREAK (the word the BIOS
// stores for Ctrl-Break), or a single character.
// ERRORLEVEL 1 when a key is unknown or the buffer is full.
#include <cstdint>
#include <string_view>

#include "core/text.h"
#include "platform/dos/interrupt_call.h"
#include "platform/dos/program.h"

namespace tav::dos {
namespace {

struct NamedKey {
  std::string_view name;
  std::uint16_t scan_and_character;  ///< scan code in the high byte, character low
};

constexpr NamedKey kNamedKeys[] = {
    {"UP", 0x4800},    {"DOWN", 0x5000}, {"LEFT", 0x4b00},  {"RIGHT", 0x4d00},
    {"ENTER", 0x1c0d}, {"ESC", 0x011b},  {"CTRLC", 0x2e03}, {"BREAK", 0x0000},
};

/// The key an argument names into `key`; false when it names none.
bool key_of(std::string_view argument, std::uint16_t& key) {
  for (const NamedKey& named : kNamedKeys) {
    if (equals_ignoring_case(argument, named.name)) {
      key = named.scan_and_character;
      return true;
    }
  }
  key = argument.size() == 1 ? static_cast<unsigned char>(argument[0]) : 0;
  return key != 0;
}

}  // namespace

int program_main(int count, const char* const* arguments) {
  for (int i = 1; i < count; ++i) {
    std::uint16_t key = 0;
    // INT 16h 05h takes the scan code in CH and the character in CL; AL 1: buffer full.
    if (!key_of(arguments[i], key) ||
        (interrupt_call<0x16>({.ax = 0x0500, .cx = key}).ax & 0xff) != 0) {
      return 1;
    }
  }
  return 0;
}

}  // namespace tav::dos
