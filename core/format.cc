// A small printf: enough for the suite's messages, and freestanding, so the same code
// formats on POSIX and in a 16-bit DOS program.
#include "core/format.h"

#include <cstdint>

namespace tav {
namespace {

/// The flags, width and length of one conversion, such as "%-20s" or "%02d".
struct Conversion {
  bool left = false;
  bool zero = false;
  bool is_long = false;
  std::size_t width = 0;
};

// Pads `text` to the field width; a longer text is written whole. Left alignment wins over the
// zero flag, and zeros fill only numbers. The sign goes out before the zeros: -42 under "%05d" has
// a pad of 2 and becomes "-0042", not "00-42".
void append_padded(TextSink out, const Conversion& conversion, std::string_view text,
                   bool numeric) {
  const std::size_t pad = conversion.width > text.size() ? conversion.width - text.size() : 0;
  if (conversion.left) {
    out.append(text);
    for (std::size_t i = 0; i < pad; ++i) {
      out.push_back(' ');
    }
    return;
  }
  const bool zero_fill = conversion.zero && numeric;
  std::size_t start = 0;
  if (zero_fill && !text.empty() && text[0] == '-') {
    out.push_back('-');
    start = 1;
  }
  for (std::size_t i = 0; i < pad; ++i) {
    out.push_back(zero_fill ? '0' : ' ');
  }
  out.append(text.substr(start));
}

void append_number(TextSink out, const Conversion& conversion, std::uint32_t magnitude,
                   bool negative, unsigned base) {
  // A 32-bit value has at most 10 decimal digits, and `text` below has room for a sign as well.
  char digits[12];
  std::size_t count = 0;
  // Digits come out lowest first and are turned round below. The body runs once even for 0, which
  // so prints as "0".
  do {
    const unsigned digit = magnitude % base;
    digits[count++] = char(digit < 10 ? '0' + digit : 'a' + digit - 10);
    magnitude /= base;
  } while (magnitude != 0);
  char text[13];
  std::size_t length = 0;
  if (negative) {
    text[length++] = '-';
  }
  while (count > 0) {
    text[length++] = digits[--count];
  }
  append_padded(out, conversion, std::string_view(text, length), true);
}

}  // namespace

void append_formatted_v(TextSink out, const char* format, va_list values) {
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      out.push_back(*p);
      continue;
    }
    Conversion conversion;
    ++p;
    // Flags are taken before the width, so the 0 of "%02d" is a flag while the 0 of "%20s" belongs
    // to the number 20.
    for (;; ++p) {
      if (*p == '-') {
        conversion.left = true;
      } else if (*p == '0') {
        conversion.zero = true;
      } else {
        break;
      }
    }
    while (*p >= '0' && *p <= '9') {
      conversion.width = conversion.width * 10 + std::size_t(*p - '0');
      ++p;
    }
    if (*p == 'l') {
      conversion.is_long = true;
      ++p;
    }
    switch (*p) {
      case 'd': {
        // The value is held in 32 bits, so a long passed here must fit them even where the type is
        // wider.
        const std::int32_t value = conversion.is_long ? va_arg(values, long) : va_arg(values, int);
        const bool negative = value < 0;
        // Negated as unsigned, because the lowest value has no positive counterpart: -2147483648
        // gives the magnitude 2147483648 without signed overflow.
        const std::uint32_t magnitude =
            negative ? std::uint32_t(0) - std::uint32_t(value) : std::uint32_t(value);
        append_number(out, conversion, magnitude, negative, 10);
        break;
      }
      case 'u':
      case 'x': {
        const std::uint32_t value =
            conversion.is_long ? va_arg(values, unsigned long) : va_arg(values, unsigned);
        append_number(out, conversion, value, false, *p == 'x' ? 16 : 10);
        break;
      }
      case 's': {
        const char* text = va_arg(values, const char*);
        append_padded(out, conversion, text != nullptr ? std::string_view(text) : "(null)", false);
        break;
      }
      case 'c': {
        // A char is promoted to int when passed through variable arguments, so it must be fetched
        // as one.
        const char c = char(va_arg(values, int));
        append_padded(out, conversion, std::string_view(&c, 1), false);
        break;
      }
      case '%':
        out.push_back('%');
        break;
      // A format that ends inside a conversion stops here; going on would let the loop step past
      // the terminator.
      case '\0':
        return;
      default:  // an unknown conversion is shown as written
        out.push_back('%');
        out.push_back(*p);
        break;
    }
  }
}

void append_formatted(TextSink out, const char* format, ...) {
  va_list values;
  va_start(values, format);
  append_formatted_v(out, format, values);
  va_end(values);
}

void format_text(TextSink out, const char* format, ...) {
  // Clearing comes first, so no value may point into the text behind `out`.
  out.clear();
  va_list values;
  va_start(values, format);
  append_formatted_v(out, format, values);
  va_end(values);
}

}  // namespace tav
