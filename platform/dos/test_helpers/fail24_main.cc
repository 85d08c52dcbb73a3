// FAIL24.COM, a test helper: installs tavfake's critical-error hook, raises a critical
// error the way DOS does (INT 24h, here a write error on drive A:), prints the answer
// the handler gave, and puts the old handler back. It prints "answer 3" (fail the
// call) and then "restored" when the vector is the one it found.
#include <cstdint>

#include "core/format.h"
#include "platform/dos/critical_error_hook.h"
#include "platform/dos/program.h"
#include "platform/dos/standard_streams.h"

namespace tav::dos {

int program_main(int, const char* const*) {
  const FarAddress before = interrupt_vector(0x24);
  DosCriticalErrorHook hook;
  hook.install();
  // AH bit 0: a write; AL 0: drive A:; DI 2: drive not ready.
  std::uint16_t ax = 0x0100;
  asm volatile("int $0x24" : "+a"(ax) : "D"(std::uint16_t(2)) : "cc", "memory");
  hook.restore();
  Text<32> line;
  format_text(line.sink(), "answer %u\n", unsigned(ax & 0xff));
  write_standard_output(line.view());
  if (interrupt_vector(0x24) == before) {
    write_standard_output("restored\n");
  }
  return 0;
}

}  // namespace tav::dos
