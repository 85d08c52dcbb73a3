#include "platform/dos/break_request.h"

#include <cstdint>

#include "platform/dos/far_memory.h"
#include "platform/dos/interrupt_vector.h"

extern "C" {
/// Set by the handler. DOS calls the handler as an interrupt, with its own DS: the
/// handler writes through CS, which in a .COM program is the segment of its data too.
volatile std::uint8_t tav_break_noted = 0;
}

asm(".pushsection .text\n"
    "tav_note_break:\n"
    "  movb $1, %cs:tav_break_noted\n"
    "  iretw\n"
    ".popsection");

extern "C" char tav_note_break[];

namespace tav::dos {

void note_break_requests() {
  set_interrupt_vector(0x23, {own_segment(), std::uint16_t(std::uintptr_t(tav_note_break))});
}

bool break_requested() {
  return tav_break_noted != 0;
}

}  // namespace tav::dos
