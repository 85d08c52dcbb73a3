/*
 * Runs host_key_of over a table of hand-made key events and compares the code and the extended
 * flag of each with the expected ones. The rows cover control keys, extended keys, plain
 * characters, a character code page 437 lacks, and events that give no key.
 */
#include "platform/windows/console_keys.h"

#include <gtest/gtest.h>

namespace tav::windows {
namespace {

// The event starts zeroed, so its control-key state stays 0 and the Ctrl-L row is told by its
// character 12 alone.
KEY_EVENT_RECORD key(WORD virtual_key, wchar_t character, bool down = true) {
  KEY_EVENT_RECORD event{};
  event.bKeyDown = down;
  event.wRepeatCount = 1;
  event.wVirtualKeyCode = virtual_key;
  event.uChar.UnicodeChar = character;
  return event;
}

TEST(ConsoleKeys, KeysGoByVirtualKeyAndCharactersBecomeCp437) {
  struct Case {
    KEY_EVENT_RECORD event;
    std::uint16_t code;
    bool extended;
  };
  const Case cases[] = {
      {key(VK_ESCAPE, 0), 27, false},  // as wine gives it: no character
      {key(VK_ESCAPE, 27), 27, false},
      {key(VK_RETURN, 13), 13, false},
      {key(VK_UP, 0), 0x4800, true},
      {key(VK_DOWN, 0), 0x5000, true},
      {key(VK_NEXT, 0), 0x5100, true},
      {key(VK_F1, 0), 0x3b00, true},
      {key('2', L'2'), '2', false},
      {key(VK_NUMPAD8, L'8'), '8', false},
      {key('L', 12), 12, false},  // Ctrl-L
      {key(0xde, L'\u00e4'), 0x84, false},
      {key(0xde, L'\u20ac'), '?', false},  // a character CP437 lacks
      {key(VK_SHIFT, 0), 0, false},
      {key(VK_ESCAPE, 0, false), 0, false},  // a release
  };
  for (const Case& c : cases) {
    const ConsoleKey mapped = host_key_of(c.event);
    EXPECT_EQ(mapped.code, c.code) << c.event.wVirtualKeyCode;
    EXPECT_EQ(mapped.extended, c.extended) << c.event.wVirtualKeyCode;
  }
}

}  // namespace
}  // namespace tav::windows
