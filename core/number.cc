/*
 * Both readers share one scan that splits sign, digits and overflow, and read_int16 then joins
 * sign and value again in 16 bits.
 */
#include "core/number.h"

namespace tav {

LeadingDecimal read_leading_decimal(std::string_view text) {
  LeadingDecimal number;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                             text[i] == '\r' || text[i] == '\v' || text[i] == '\f')) {
    ++i;
  }
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    number.negative = text[i] == '-';
    ++i;
  }
  // Unsigned, so a long run of digits wraps instead of overflowing.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++number.digits) {
    const std::uint32_t digit = std::uint32_t(text[i] - '0');
    // Tested before multiplying: after 429496729 a digit 5 still fits, while 6 sets the flag.
    if (number.magnitude > (UINT32_MAX - digit) / 10u) {
      number.beyond_32_bits = true;
    }
    number.magnitude = number.magnitude * 10u + digit;
  }
  return number;
}

std::int16_t read_int16(std::string_view text) {
  const LeadingDecimal number = read_leading_decimal(text);
  // Negated unsigned, so nothing overflows: "40000" gives -25536 and "-1" gives -1.
  return std::int16_t(number.negative ? 0u - number.magnitude : number.magnitude);
}

}  // namespace tav
