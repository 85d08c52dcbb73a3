// Which encoding a text a user gave is in, told by its own bytes: a text that is
// well-formed UTF-8 holding a character of more than one byte was written on a UTF-8
// system (an editor, a terminal, a script); any other text is code page 437, the
// board's own character set, whose bytes above 127 are seldom well-formed UTF-8. The
// writers read each word so in every locale, so that a cron job in the C locale and a
// DOS batch file's bytes in a UTF-8 one both come out as meant; the monitors, on DOS
// too, read each line of the settings file so (core/config_lookup.h), so that a file
// whose lines mix the two reads as its writer meant.
#pragma once

#include <string_view>

#include "core/input_text.h"

namespace tav {

/// UTF-8 when `text` is well-formed UTF-8 with a character of more than one byte,
/// else code page 437.
InputEncoding encoding_of_text(std::string_view text);

}  // namespace tav
