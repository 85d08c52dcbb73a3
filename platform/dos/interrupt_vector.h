// Reading and setting interrupt vectors through DOS (INT 21h 35h and 25h).
#pragma once

#include <cstdint>

namespace tav::dos {

struct FarAddress {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  bool is_null() const { return segment == 0 && offset == 0; }
  bool operator==(const FarAddress&) const = default;
};

/// The handler address of interrupt `number`.
FarAddress interrupt_vector(std::uint8_t number);

/// Points interrupt `number` at `handler`.
void set_interrupt_vector(std::uint8_t number, FarAddress handler);

}  // namespace tav::dos
