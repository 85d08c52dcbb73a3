// SCRDUMP.COM, a test helper: writes the cells of the colour text screen (page 0 at
// B800:0000, 80x25, each cell its character and then its attribute) to standard
// output as 4000 bytes, so that a test can read what a program drew through the BIOS.
#include <cstdint>

#include "platform/dos/far_memory.h"
#include "platform/dos/program.h"
#include "platform/dos/standard_streams.h"

namespace tav::dos {

int program_main(int, const char* const*) {
  constexpr std::uint16_t kTextScreen = 0xb800;
  constexpr std::uint16_t kRowBytes = 80 * 2;
  char row[kRowBytes];
  for (std::uint16_t offset = 0; offset < 25 * kRowBytes; offset += kRowBytes) {
    for (std::uint16_t i = 0; i < kRowBytes; ++i) {
      row[i] = char(far_byte(kTextScreen, offset + i));
    }
    write_standard_output_raw({row, kRowBytes});
  }
  return 0;
}

}  // namespace tav::dos
