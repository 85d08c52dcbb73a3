// Texts between the suite and the Win32 wide-character calls. The suite's texts are
// bytes: what the user typed arrives as UTF-8 (made so from the UTF-16 command line
// and environment), board data and messages are code page 437. A path is taken as
// UTF-8 where it is well formed and each other byte as its CP437 glyph, so a name
// read from a DOS settings file (an umlaut in LOGFILE) still names the file a DOS
// program would have written.
#pragma once

#include <string>
#include <string_view>

namespace tav::windows {

/// `utf16` as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf8_of(std::wstring_view utf16);

/// `bytes` as UTF-16: each well-formed UTF-8 character as itself, every other byte as
/// the glyph code page 437 shows for it.
std::wstring wide_of(std::string_view bytes);

/// `cp437` as UTF-16, each byte as its glyph (a control byte too, 0 as a blank).
std::wstring wide_of_cp437(std::string_view cp437);

/// As wide_of_cp437 for a text shown on a console, where bell, tab, carriage return
/// and newline act as such (core/terminal_output.h's layout controls) and every other
/// byte is its glyph.
std::wstring console_text_of_cp437(std::string_view cp437);

/// The path Win32 calls take for `path` (see wide_of): absolute, with "/" made "\",
/// and in the "\\?\" form that lifts the MAX_PATH limit. Empty when it names a
/// device ("CON", "NUL", "COM1", a pipe) rather than a file on a disk, or cannot be
/// made absolute.
std::wstring long_path(std::string_view path);

}  // namespace tav::windows
