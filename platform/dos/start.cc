// The C++ half of the start-up (start.S hands over here with a sound stack): clear
// the zero-initialised data, run the static constructors, split the command tail of
// the program segment prefix into arguments, run the program and end with its status.
#include <cstdint>
#include <string_view>

#include "core/command_tail.h"
#include "platform/dos/environment.h"
#include "platform/dos/far_memory.h"
#include "platform/dos/interrupt_call.h"
#include "platform/dos/program.h"

extern "C" {
extern char __bss_start[];
extern char __bss_end[];
using StaticConstructor = void (*)();
extern StaticConstructor __init_array_start[];
extern StaticConstructor __init_array_end[];
}

namespace tav::dos {
namespace {

/// Copies the command tail DOS left at offset 80h of the program segment prefix (a
/// length byte, then that many characters) into `tail`.
void read_command_tail(TextSink tail) {
  tail.clear();
  std::uint16_t segment = own_segment();
  std::uint8_t length = far_byte(segment, 0x80);
  for (std::uint16_t i = 0; i < length && i < 127; ++i) {
    tail.push_back(char(far_byte(segment, 0x81 + i)));
  }
}

int run_program() {
  Text<256> path;
  program_path(path.sink());
  Text<128> tail;
  read_command_tail(tail.sink());
  CommandTail command_line(path.view(), tail.view());
  return program_main(command_line.count(), command_line.arguments());
}

}  // namespace
}  // namespace tav::dos

extern "C" [[noreturn]] void dos_start() {
  for (char* byte = __bss_start; byte != __bss_end; ++byte) {
    *reinterpret_cast<volatile char*>(byte) = 0;
  }
  for (StaticConstructor* constructor = __init_array_start; constructor != __init_array_end;
       ++constructor) {
    (*constructor)();
  }
  tav::dos::dos_exit(tav::dos::run_program());
}
