// The writers' pause, had through the host an add-on runs in.
#pragma once

#include "core/pause.h"
#include "host/host.h"

namespace tav {

class HostPause : public Pause {
 public:
  explicit HostPause(Host& host) : host_(host) {}
  void pause(std::uint32_t milliseconds) override { host_.host_pause(milliseconds); }

 private:
  Host& host_;
};

}  // namespace tav
