/*
 * Translates one console key event in a fixed order of attempts: four control keys by virtual key,
 * then the table of extended keys, and last the event's character, taken through UTF-8 to code
 * page 437.
 */
#include "platform/windows/console_keys.h"

#include <string>
#include <string_view>

#include "core/input_text.h"
#include "platform/windows/wide_text.h"

namespace tav::windows {
namespace {

struct ExtendedKey {
  WORD virtual_key;
  std::uint8_t scan_code;  ///< the PC keyboard's, which the BIOS gives for it
};

constexpr ExtendedKey kExtendedKeys[] = {
    {VK_UP, 0x48},  {VK_DOWN, 0x50},  {VK_LEFT, 0x4b}, {VK_RIGHT, 0x4d},  {VK_HOME, 0x47},
    {VK_END, 0x4f}, {VK_PRIOR, 0x49}, {VK_NEXT, 0x51}, {VK_INSERT, 0x52}, {VK_DELETE, 0x53},
    {VK_F1, 0x3b},  {VK_F2, 0x3c},    {VK_F3, 0x3d},   {VK_F4, 0x3e},     {VK_F5, 0x3f},
    {VK_F6, 0x40},  {VK_F7, 0x41},    {VK_F8, 0x42},   {VK_F9, 0x43},     {VK_F10, 0x44},
};

}  // namespace

ConsoleKey host_key_of(const KEY_EVENT_RECORD& event) {
  if (!event.bKeyDown) {
    return {};
  }
  // These keys are settled before the character is looked at, so Enter gives 13 whatever character
  // the event carries.
  switch (event.wVirtualKeyCode) {
    case VK_ESCAPE:
      return {27};
    case VK_RETURN:
      return {13};
    case VK_BACK:
      return {8};
    case VK_TAB:
      return {9};
    default:
      break;
  }
  for (const ExtendedKey& key : kExtendedKeys) {
    if (key.virtual_key == event.wVirtualKeyCode) {
      // Up has scan code 0x48 and so gives 0x4800, its low byte 0.
      return {std::uint16_t(key.scan_code << 8), true};
    }
  }
  const wchar_t character = event.uChar.UnicodeChar;
  if (character == 0) {
    return {};
  }
  const std::string utf8 = utf8_of(std::wstring_view(&character, 1));
  std::size_t used = 0;
  const char cp437 = utf8.empty() ? kUnknownCharacter : next_cp437(utf8, InputEncoding::utf8, used);
  // Without the unsigned cast a signed char 0x84 would widen to 0xff84 instead of 0x0084.
  return {static_cast<unsigned char>(cp437)};
}

}  // namespace tav::windows
