// The room of a directory or file name, as every program of the suite keeps one: a
// bounded text, so that a name too long for it is refused, never cut unseen.
#pragma once

#include <cstddef>

#include "core/text.h"

namespace tav {

/// Room of a directory or file name: at most 257 characters and the terminator.
inline constexpr std::size_t kPathRoom = 258;
using PathText = Text<kPathRoom>;

}  // namespace tav
