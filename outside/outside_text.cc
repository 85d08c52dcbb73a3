/*
 * Gives board texts and moments the forms used outside a terminal; both time functions get their
 * fields from local_time_of.
 */
#include "outside/outside_text.h"

#include <cstdio>

#include "core/cp437.h"
#include "outside/local_time.h"

namespace tav {

std::string utf8_of_cp437(std::string_view text) {
  std::string utf8;
  for (char c : text) {
    char glyph[3];
    // The returned length bounds the append, as `glyph` has no room for a zero after three bytes.
    utf8.append(glyph, cp437_to_utf8(static_cast<unsigned char>(c), glyph));
  }
  return utf8;
}

std::string iso8601_local_time(std::time_t time) {
  std::tm local{};
  const long offset_minutes = local_time_of(time, local) / 60;
  // The sign is printed apart: -210 minutes gives "-03:30", not "-03:-30".
  const long offset = offset_minutes < 0 ? -offset_minutes : offset_minutes;
  char stamp[40];
  const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
  std::snprintf(stamp + length, sizeof stamp - length, "%c%02ld:%02ld",
                offset_minutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return stamp;
}

LocalTime local_time_of_day(std::time_t time) {
  std::tm local{};
  local_time_of(time, local);
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace tav
