// The time zone a test runs in, for the tests of local times and their offsets: each
// platform's test support (platform/<name>/time_zone_test_support.cc) sets it as the
// C library of that platform reads it.
#pragma once

namespace tav {

/// Sets the process's time zone as the TZ variable `zone` says ("CET-1"); null gives
/// back the system's own.
void set_time_zone(const char* zone);

}  // namespace tav
