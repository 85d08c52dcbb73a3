#include "platform/windows/wide_text.h"

#include <windows.h>

#include "core/cp437.h"
#include "core/terminal_output.h"

namespace tav::windows {
namespace {

/// The length of the well-formed UTF-8 character at the start of `bytes`; 0 when it
/// does not start with one (a stray byte, an overlong form, a surrogate).
std::size_t utf8_character_length(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // Reads the first byte unchecked, so bytes must not be empty; the loop in wide_of sees to that.
  const unsigned char lead = byte(0);
  // c0 and c1 could only start overlong forms and f5 upwards lies beyond U+10FFFF, so they get 0,
  // as do the continuation bytes 80 to bf.
  std::size_t length = lead < 0x80                    ? 1
                       : lead >= 0xc2 && lead <= 0xdf ? 2
                       : lead >= 0xe0 && lead <= 0xef ? 3
                       : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                      : 0;
  if (length == 0 || length > bytes.size()) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) {
      return 0;
    }
  }
  // The second byte settles what the lead leaves open: e0 80 would encode less than U+0800, f0 80
  // less than U+10000, ed a0 a surrogate (U+D800), f4 90 U+110000. byte(1) is read only after a
  // lead that promises it.
  const bool overlong = (lead == 0xe0 && byte(1) < 0xa0) || (lead == 0xf0 && byte(1) < 0x90);
  const bool surrogate = lead == 0xed && byte(1) >= 0xa0;
  const bool too_high = lead == 0xf4 && byte(1) >= 0x90;
  return overlong || surrogate || too_high ? 0 : length;
}

}  // namespace

std::string utf8_of(std::wstring_view utf16) {
  if (utf16.empty()) {
    return {};
  }
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string out(std::size_t(size > 0 ? size : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), out.data(), size, nullptr,
                        nullptr);
  return out;
}

std::wstring wide_of(std::string_view bytes) {
  std::wstring out;
  while (!bytes.empty()) {
    const std::size_t length = utf8_character_length(bytes);
    if (length == 0) {
      out += wchar_t(cp437_code_point(static_cast<unsigned char>(bytes[0])));
      bytes.remove_prefix(1);
      continue;
    }
    // A four-byte character, from U+10000 up, needs two units (a surrogate pair); a shorter one
    // needs one.
    wchar_t units[2];
    const int count = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(length), units, 2);
    out.append(units, std::size_t(count > 0 ? count : 0));
    bytes.remove_prefix(length);
  }
  return out;
}

std::wstring wide_of_cp437(std::string_view cp437) {
  std::wstring out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    out += wchar_t(cp437_code_point(static_cast<unsigned char>(c)));
  }
  return out;
}

std::wstring console_text_of_cp437(std::string_view cp437) {
  std::wstring out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    out += is_layout_control(c) ? wchar_t(c)
                                : wchar_t(cp437_code_point(static_cast<unsigned char>(c)));
  }
  return out;
}

std::wstring long_path(std::string_view path) {
  const std::wstring wide = wide_of(path);
  if (wide.empty()) {
    return {};
  }
  const DWORD room = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (room == 0) {
    return {};
  }
  std::wstring full(room, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), room, full.data(), nullptr);
  // room counts the terminating null and a successful length does not, so a length of room or more
  // means the full path grew between the calls.
  if (length == 0 || length >= room) {
    return {};
  }
  full.resize(length);
  // A reserved device name in any directory comes back as "\\.\CON"; a pipe or
  // another device namespace name starts so too.
  if (full.starts_with(L"\\\\.\\") || full.starts_with(L"\\\\?\\")) {
    return {};
  }
  // A network path swaps its two leading backslashes for the UNC prefix: "\\server\share" becomes
  // "\\?\UNC\server\share".
  if (full.starts_with(L"\\\\")) {
    return L"\\\\?\\UNC\\" + full.substr(2);
  }
  return L"\\\\?\\" + full;
}

}  // namespace tav::windows
