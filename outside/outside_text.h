// The forms a board text takes when it leaves the machine, for every output that is
// not a terminal (a snapshot, the web page, a notification): code page 437 as UTF-8,
// and a time as ISO 8601 with its offset from UTC.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "core/clock.h"

namespace tav {

/// The glyphs of code page 437 `text` in UTF-8, as a UTF-8 terminal shows them.
std::string utf8_of_cp437(std::string_view text);

/// `time` as ISO 8601 local time with its offset: "2026-12-24T03:40:00+01:00".
std::string iso8601_local_time(std::time_t time);

/// The local time of day of `time`, as the monitor's clock reads it.
LocalTime local_time_of_day(std::time_t time);

}  // namespace tav
