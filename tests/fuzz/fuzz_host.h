// A host for the fuzz targets: configuration lookups from an in-memory file through
// the suite's own reader, keys from a script that the target feeds, a clock on
// virtual time, and a screen that only checks what it is asked to show. Anything a fuzz
// input can make the core do to a host is bounded here: nothing is drawn (so no
// position is off the screen), and pauses move a virtual clock.
#pragma once

#include <cstdint>
#include <deque>

#include "core/clock.h"
#include "core/config_file.h"
#include "host/host.h"
#include "tests/fuzz/require.h"
#include "tests/support/memory_files.h"

namespace tav::fuzz {

class FuzzHost : public Host, public Clock {
 public:
  explicit FuzzHost(MemoryFileService& files) : files_(files) {
    values_.config_dir.assign("/cfg/");
    values_.system_dir.assign("/board/");
  }

  HostValues& mutable_values() { return values_; }
  const HostValues& values() const override { return values_; }

  /// Bytes host_poll_key hands out, one per poll, then 0.
  std::deque<std::uint16_t> keys;
  /// The key host_get_key hands out once `keys` is empty (it never blocks here).
  std::uint16_t waited_key = 0;
  std::uint64_t now_ms = 0;

  void host_goto(int, int) override {}
  void host_colour(std::uint8_t) override {}
  std::uint16_t host_poll_key() override {
    if (keys.empty()) {
      return 0;
    }
    const std::uint16_t key = keys.front();
    keys.pop_front();
    return key;
  }
  std::uint16_t host_get_key() override {
    const std::uint16_t key = host_poll_key();
    return key != 0 ? key : waited_key;
  }
  void host_pause(std::uint32_t milliseconds) override { now_ms += milliseconds; }
  void host_config_entries(const char* file, ConfigEntries& entries) override {
    read_config_entries(files_, file, entries);
  }
  void host_announce(int, const char*) override {}
  LocalTime local_time() override {
    const std::uint64_t seconds = now_ms / 1000;
    return LocalTime{int(seconds / 3600 % 24), int(seconds / 60 % 60), int(seconds % 60)};
  }

 protected:
  void show_text(std::string_view text) override {
    fuzz::require(text.size() <= 511);  // host_print's own room
  }

 private:
  MemoryFileService& files_;
  HostValues values_;
};

}  // namespace tav::fuzz
