// How a display line's name and activity fill their fields: NAMELENGTH and ACTILENGTH
// pad a text with blanks and cut it to their length, and a negative length leaves the
// text whole (the field then takes as many cells as the text). The settings reader, the
// settings check, the line view and the page's grid all take the rule from here.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace tav {

/// The widest NAMELENGTH and ACTILENGTH: the room of the field text.
inline constexpr int kMaxFieldLength = 99;

/// A field text: room for the widest NAMELENGTH or ACTILENGTH.
using FieldText = Text<kMaxFieldLength + 1>;

/// True when a field of `length` is padded and cut to it; false for a negative
/// length, which leaves the text whole.
constexpr bool fits_to_length(int length) {
  return length >= 0;
}

/// The cells a field of `length` takes: its length, or `whole_text` (the widest text
/// it may show, as far as the caller knows it) when the text is left whole.
constexpr int field_width(int length, int whole_text) {
  return fits_to_length(length) ? length : whole_text;
}

/// A length as the settings file gives it, made one the field text has room for:
/// above the room acts as the room, any negative value as -1.
constexpr std::int16_t usable_field_length(std::int16_t length) {
  if (length > kMaxFieldLength) {
    return kMaxFieldLength;
  }
  return fits_to_length(length) ? length : std::int16_t(-1);
}

/// Pads `text` with blanks and cuts it to `length`; a negative length leaves it whole.
void fit_to_length(FieldText& text, int length);

}  // namespace tav
