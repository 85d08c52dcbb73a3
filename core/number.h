// Reading decimal numbers from texts the way the DOS run time's atoi and atol do:
// leading white space, an optional sign, digits up to the first non-digit; no digits
// give 0. The value wraps at 16 bits, as those functions' arithmetic did.
#pragma once

#include <cstdint>
#include <string_view>

namespace tav {

/// The decimal at the start of a text, as atoi reads it.
struct LeadingDecimal {
  bool negative = false;        ///< a minus sign stood before the digits
  std::size_t digits = 0;       ///< how many digits were read; 0: none
  std::uint32_t magnitude = 0;  ///< their value, wrapped into 32 bits
  bool beyond_32_bits = false;  ///< the value did not fit, so `magnitude` wrapped
};

/// Reads the decimal at the start of `text`.
LeadingDecimal read_leading_decimal(std::string_view text);

/// The signed decimal at the start of `text`, wrapped into 16 bits.
std::int16_t read_int16(std::string_view text);

}  // namespace tav
