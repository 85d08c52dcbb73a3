/*
 * Swaps the INT 24h vector for a small assembly stub and back again; saved_ holds the earlier
 * vector and, by being null or not, tells restore whether there is one to put back.
 */
#include "platform/dos/critical_error_hook.h"

#include <cstdint>

#include "platform/dos/far_memory.h"

// DOS calls the critical-error handler as an interrupt; AL 3 answers "fail the call".
asm(".pushsection .text\n"
    ".globl tav_fail_critical_error\n"
    "tav_fail_critical_error:\n"
    "  movb $3, %al\n"
    "  iretw\n"
    ".popsection");

extern "C" char tav_fail_critical_error[];

namespace tav::dos {
namespace {

constexpr std::uint8_t kCriticalErrorInterrupt = 0x24;

}  // namespace

void DosCriticalErrorHook::install() {
  // Read before the vector is changed, as afterwards it would give the stub's own address.
  saved_ = interrupt_vector(kCriticalErrorInterrupt);
  set_interrupt_vector(kCriticalErrorInterrupt,
                       {own_segment(), std::uint16_t(std::uintptr_t(tav_fail_critical_error))});
}

void DosCriticalErrorHook::restore() {
  if (!saved_.is_null()) {
    set_interrupt_vector(kCriticalErrorInterrupt, saved_);
    // Emptied so that a second restore leaves the vector alone.
    saved_ = {};
  }
}

}  // namespace tav::dos
