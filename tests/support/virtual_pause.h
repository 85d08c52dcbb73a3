// A pause on virtual time for tests: it returns at once and adds the milliseconds to
// its clock, keeping each pause so a test can tell how long a run waited and in what
// steps.
#pragma once

#include <cstdint>
#include <vector>

#include "core/pause.h"

namespace tav {

class VirtualPause : public Pause {
 public:
  void pause(std::uint32_t milliseconds) override {
    pauses.push_back(milliseconds);
    elapsed += milliseconds;
  }

  std::vector<std::uint32_t> pauses;
  std::uint64_t elapsed = 0;
};

}  // namespace tav
