// VECTOR24.COM, a test helper: prints the address INT 24h points at as SSSS:OOOO, so a
// batch file can check that a program put the critical-error vector back.
#include "core/format.h"
#include "platform/dos/interrupt_vector.h"
#include "platform/dos/program.h"
#include "platform/dos/standard_streams.h"

namespace tav::dos {

int program_main(int, const char* const*) {
  FarAddress vector = interrupt_vector(0x24);
  Text<16> line;
  format_text(line.sink(), "%04x:%04x\n", vector.segment, vector.offset);
  write_standard_output(line.view());
  return 0;
}

}  // namespace tav::dos
