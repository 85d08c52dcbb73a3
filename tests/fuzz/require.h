// The fuzz targets' check: a property that does not hold aborts, which libFuzzer
// reports as a crash and keeps the input for.
#pragma once

#include <cstdlib>

namespace tav::fuzz {

inline void require(bool condition) {
  if (!condition) {
    std::abort();
  }
}

}  // namespace tav::fuzz
