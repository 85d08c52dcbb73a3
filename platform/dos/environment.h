// The DOS environment block of the running program: its variables and, behind them
// (DOS 3 and later), the full path the program was started from.
#pragma once

#include <string_view>

#include "core/text.h"

namespace tav::dos {

/// Replaces `value` by the value of variable `name` (letter case ignored, as DOS's SET
/// upper-cases names); false, with `value` empty, when it is not set.
bool environment_value(std::string_view name, TextSink value);

/// Replaces `path` by the path the program was started from; empty when DOS gave none.
void program_path(TextSink path);

}  // namespace tav::dos
