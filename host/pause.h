// A wait of some milliseconds, as an interface: the writers pause between attempts to
// open a file, and whoever runs them decides how a pause is had (the BBS host's
// host_pause for an add-on, the tool's own wait on the command line, a virtual clock
// in tests).
#pragma once

#include <cstdint>

#include "host/host.h"

namespace tav {

class Pause {
 public:
  virtual ~Pause() = default;
  /// Returns after about `milliseconds`.
  virtual void pause(std::uint32_t milliseconds) = 0;
};

/// Pauses through the host an add-on runs in.
class HostPause : public Pause {
 public:
  explicit HostPause(Host& host) : host_(host) {}
  void pause(std::uint32_t milliseconds) override { host_.host_pause(milliseconds); }

 private:
  Host& host_;
};

}  // namespace tav
