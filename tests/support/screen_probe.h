// What a test may read of the screen's memory of what it drew, beyond what the
// virtual screen shows.
#pragma once

#include <cstdint>

#include "monitor/screen.h"

namespace tav {

struct ScreenProbe {
  /// The scroll offset of `screen`'s last refresh; -1 before the first.
  static std::int32_t last_drawn_offset(const Screen& screen) { return screen.last_drawn_offset_; }
};

}  // namespace tav
