// IDLEKIND.COM, a test helper: detects the multitasker as the monitor does, prints its
// kind (0 none, 1 DESQview, 2 Windows enhanced mode, 3 OS/2 2.0, 4 OS/2 2.1 or later),
// then gives the time slice back a hundred times, as a hundred loop passes of the
// monitor would, and says so.
#include "core/format.h"
#include "monitor/idle.h"
#include "platform/dos/dos_interrupts.h"
#include "platform/dos/program.h"
#include "platform/dos/standard_streams.h"

namespace tav::dos {

int program_main(int, const char* const*) {
  DosInterruptServices interrupts;
  IdleRelease idle(&interrupts);
  idle.detect_multitasker();
  Text<32> line;
  format_text(line.sink(), "kind %u\n", unsigned(idle.multitasker_kind()));
  write_standard_output(line.view());
  for (int pass = 0; pass < 100; ++pass) {
    idle.release_time_slice();
  }
  write_standard_output("released 100 times\n");
  return 0;
}

}  // namespace tav::dos
