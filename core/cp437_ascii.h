// Code page 437 for a terminal that takes nothing but ASCII: each byte becomes one
// ASCII character, so that every text keeps its width and no byte above 127 (which
// an 8-bit terminal may take for a control) ever reaches the terminal.
#pragma once

namespace tav {

/// The ASCII character that stands for `byte`'s glyph: a letter without its accents,
/// a box or block glyph as its nearest ASCII shape (+ - = | # _), an ASCII byte as
/// itself, a blank as a blank; "?" for every other glyph and for the control bytes.
char cp437_to_ascii(unsigned char byte);

}  // namespace tav
