// The clock's text, HH:MM:SS on a 24-hour clock: the monitor's clock field, the times
// of the web page (its live clock has the same rule in web/page.js, and both are
// checked against the one table tests/fixtures/clock_cases.txt) and the demo board's
// log stamps.
#pragma once

#include "core/clock.h"
#include "core/format.h"
#include "core/text.h"

namespace tav {

/// The eight characters of a clock and the zero after them.
using ClockText = Text<9>;

/// `time` as HH:MM:SS. Inline: the DOS monitor has one caller and no room for a call.
inline ClockText clock_text(const LocalTime& time) {
  ClockText text;
  format_text(text.sink(), "%02d:%02d:%02d", time.hours, time.minutes, time.seconds);
  return text;
}

}  // namespace tav
