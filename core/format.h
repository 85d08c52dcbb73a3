// printf-style formatting into a bounded text, for the few formats the suite uses
// ("%s", "%d", "%2d", "%02d", "%ld", "%u", "%x", "%c", "%%"). The result is cut at the room
// of the sink; nothing is ever written past it.
#pragma once

#include <cstdarg>

#include "core/text.h"

namespace tav {

/// Appends `format` with its values to `out`. Supports the flags '-' and '0', a field
/// width, the length modifier 'l', and the conversions d, u, x, s, c and %.
void append_formatted_v(TextSink out, const char* format, va_list values);

/// Appends `format` with its values to `out`.
void append_formatted(TextSink out, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// Replaces `out` by `format` with its values.
void format_text(TextSink out, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace tav
