// The configuration file syntax of the suite (tavlix.ini):
//
//   ; a comment line (also # ...)        KEY = value
//
// One KEY=value per line, keys compared ignoring letter case, blanks and tabs around
// the key and after the "=" ignored, the value kept whole to the end of its line (so
// it may hold ";" or "#"), lines ended by CR LF or LF. Lines without "=" are skipped.
// A key given twice: the first one counts. A line longer than the reader's buffer is
// read in pieces, and only the start of a line can ever be taken for a key. A zero
// byte ends the text of its line. Only the first kConfigReadLimit bytes of the file are
// read: a key after them is not found, and a file that never ends (a device) cannot
// hold the monitor up.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/file_service.h"
#include "core/text.h"

namespace tav {

/// The most bytes of a configuration file that are read.
inline constexpr FilePosition kConfigReadLimit = 64 * 1024;

/// Looks `key` up in the configuration file `path`: true when found, with at most
/// `max_length` characters of its value in `value` (and never more than its room).
bool find_config_value(FileService& files, const char* path, std::string_view key, TextSink value,
                       std::size_t max_length);

}  // namespace tav
