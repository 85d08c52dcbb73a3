// A wait of some milliseconds, as an interface: the writers pause between attempts to
// open a file, and whoever runs them decides how a pause is had (the BBS host's
// host_pause for an add-on, the tool's own wait on the command line, a virtual clock
// in tests).
#pragma once

#include <cstdint>

namespace tav {

class Pause {
 public:
  virtual ~Pause() = default;
  /// Returns after about `milliseconds`.
  virtual void pause(std::uint32_t milliseconds) = 0;
};

}  // namespace tav
