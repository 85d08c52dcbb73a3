// Decoding keys: Esc [ A / B / C / D (also with a "1" before the letter) are the
// cursor keys; Esc with anything else is Esc followed by that key; Esc alone is Esc
// once half a second passed without a following character, and a sequence that stops
// for as long is dropped.
#include "monitor/keys.h"

namespace tav {
namespace {

constexpr int kEscapeTries = 10;
constexpr std::uint32_t kEscapeTryPauseMs = 50;

constexpr std::int16_t kScanUp = 0x48;
constexpr std::int16_t kScanDown = 0x50;
constexpr std::int16_t kScanRight = 0x4D;
constexpr std::int16_t kScanLeft = 0x4B;

/// Only the low byte of a host key code is the character.
int character_of(std::uint16_t code) {
  return code & 0xFF;
}

}  // namespace

int KeyReader::read_key() {
  const int code = next_code();
  if (code != 0) {
    return code;
  }
  // The scan code is waiting in pending_key_. Taken from there directly, because a
  // hook call while an escape sequence was read may have stored another key, which
  // then stays for the next read instead of replacing this one.
  const int scan = pending_key_;
  pending_key_ = -1;
  return scan * 256;
}

int KeyReader::next_code() {
  // A key that came after Esc goes first: the hook may have stored its key while that
  // one was awaited, and moving the hook's key into pending_key_ would overwrite it.
  if (pending_key_ != -1) {
    const int code = pending_key_;
    pending_key_ = -1;
    return code;
  }
  if (hook_key_ != -1) {
    pending_key_ = hook_key_;
    hook_key_ = -1;
    return 0;
  }
  const int c = character_of(host_.host_poll_key());
  if (c == 0) {
    return kNoKey;
  }
  return c == kKeyEsc ? decode_escape() : c;
}

int KeyReader::awaited_character(int& tries_left) {
  int c = character_of(host_.host_poll_key());
  while (c == 0 && tries_left > 0) {
    host_.host_pause(kEscapeTryPauseMs);
    --tries_left;
    c = character_of(host_.host_poll_key());
  }
  return c;
}

int KeyReader::decode_escape() {
  // One half second for the whole sequence, however it is cut.
  int tries_left = kEscapeTries;
  const int following = awaited_character(tries_left);
  if (following == 0) {
    return kKeyEsc;
  }
  if (following != '[') {
    pending_key_ = std::int16_t(following);
    return kKeyEsc;
  }
  // A sequence cut off by the caller's line is given up after the same bound: the
  // clock and the refreshes go on.
  int final_char = awaited_character(tries_left);
  if (final_char == '1') {
    final_char = awaited_character(tries_left);
  }
  switch (final_char) {
    case 'A':
      pending_key_ = kScanUp;
      return 0;
    case 'B':
      pending_key_ = kScanDown;
      return 0;
    case 'C':
      pending_key_ = kScanRight;
      return 0;
    case 'D':
      pending_key_ = kScanLeft;
      return 0;
    default:
      return kNoKey;  // an unknown sequence is dropped
  }
}

int KeyReader::handle_key(std::uint16_t code) {
  switch (code) {
    case kKeyUp:
    case kKeyDown:
    case kKeyLeft:
    case kKeyRight:
      hook_key_ = std::int16_t(code >> 8);
      return 1;
    default:
      return 0;
  }
}

}  // namespace tav
