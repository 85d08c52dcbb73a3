// The PC's text attribute byte, in which the board's settings give every colour and
// the DOS screen stores it: bits 0 to 3 the foreground (bit 3 makes it bright), bits
// 4 to 6 the background, bit 7 blink. Each output (ANSI, a Windows console, the web
// page, the settings check) reads the byte through these.
#pragma once

#include <cstdint>

namespace tav {

/// The bright bit of the foreground.
constexpr int kAttributeBright = 0x08;
/// The blink bit.
constexpr int kAttributeBlink = 0x80;

/// The foreground colour of `attribute`, 0 to 15 (8 to 15 bright).
constexpr int foreground_of(int attribute) {
  return attribute & 0x0f;
}

/// The background colour of `attribute`, 0 to 7.
constexpr int background_of(int attribute) {
  return (attribute >> 4) & 0x07;
}

/// `attribute` without its blink bit.
constexpr std::uint8_t without_blink(int attribute) {
  return std::uint8_t(attribute & ~kAttributeBlink);
}

}  // namespace tav
