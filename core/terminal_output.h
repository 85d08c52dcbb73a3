// Turns the host's screen operations (go to a cell, take a PC colour attribute, show
// code page 437 text) into the bytes an ANSI terminal needs. It remembers the cursor
// and the colour it last sent and sends only what changed; a move or a colour with no
// text after it sends nothing. The bytes go to a ByteWriter, so the encoder itself
// never touches a device: the POSIX terminal host writes them to the terminal, the DOS
// host to redirected output, tests to a string.
//
// Every text byte becomes a glyph: data from a file can never act on the terminal as
// a control character or start an escape sequence (only a program's own messages may
// have bell, tab, CR and LF act, see TextControls). Where the screen's size is known,
// text is cut at its edges, as on a PC screen: a glyph past the right edge would wrap
// into the next row, and on the last row scroll everything the host drew upwards. The
// only sequences sent are those of the oldest ANSI terminals (cursor position, erase
// display and SGR 0, 1, 5, 30-37, 40-47).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tav {

/// Where the encoder's bytes go.
class ByteWriter {
 public:
  virtual ~ByteWriter() = default;
  virtual void write(std::string_view bytes) = 0;
};

enum class Charset {
  utf8,   ///< each byte as its CP437 glyph in UTF-8, the control bytes too
  cp437,  ///< bytes as they are, controls replaced by a stand-in: only for a terminal
          ///< that shows code page 437 itself (on others 0x80-0x9F may act as controls)
  ascii,  ///< each byte as one ASCII character (core/cp437_ascii.h)
};

/// What the text's control bytes (0x00-0x1F, 0x7F) become.
enum class TextControls {
  as_glyphs,   ///< all of them shown as glyphs (utf8) or the stand-in (cp437, ascii)
  for_layout,  ///< bell, tab, carriage return and newline act as such (a program's own
               ///< messages); every other control as with as_glyphs
};

struct TerminalStyle {
  Charset charset = Charset::utf8;
  bool colour = true;  ///< false: no SGR at all (NO_COLOR)
  TextControls controls = TextControls::as_glyphs;
  int columns = 0;  ///< screen width, where text is cut; 0 unknown
  int rows = 0;     ///< screen height, below which nothing is shown; 0 unknown
};

/// The screen that output which is no terminal is drawn for, on every platform: a
/// PC's 80x25 text screen, as a caller's terminal behind a BBS's redirection is. Text
/// is cut at its width.
inline constexpr int kRedirectedColumns = 80;
inline constexpr int kRedirectedRows = 25;

/// The style of a DOS or Windows host's redirected output: code page 437, as the
/// BBS's own programs write it, on the redirected screen, controls as `controls` says.
constexpr TerminalStyle redirected_style(TextControls controls) {
  TerminalStyle style;
  style.charset = Charset::cp437;
  style.controls = controls;
  style.columns = kRedirectedColumns;
  style.rows = kRedirectedRows;
  return style;
}

/// True for the bytes that act on the layout where a text's controls are
/// TextControls::for_layout: bell, tab, carriage return and newline.
constexpr bool is_layout_control(char c) {
  return c == '\a' || c == '\t' || c == '\r' || c == '\n';
}

/// What cp437 and ascii output show in place of a control byte.
inline constexpr char kControlStandIn = '?';

class TerminalOutput {
 public:
  TerminalOutput(const TerminalStyle& style, ByteWriter& out) : style_(style), out_(out) {}

  const TerminalStyle& style() const { return style_; }
  void set_screen_size(int columns, int rows) {
    style_.columns = columns;
    style_.rows = rows;
  }

  /// The next text starts at `column`, `row` (from 1; smaller values count as 1).
  void move_to(int column, int row);
  /// The next text has the PC attribute `attribute`: bits 0-3 foreground (bit 3
  /// bright), 4-6 background, 7 blink.
  void set_attribute(std::uint8_t attribute);
  /// Shows `cp437` at the cursor, after the position and colour asked for.
  void text(std::string_view cp437);

  /// Forgets what the terminal is known to show, so that the next position and colour
  /// are sent whatever they are (after the terminal was used by someone else).
  void forget_state();
  /// Sends the attribute reset when a colour was ever sent; for the end of a run.
  void reset_attributes();

  /// Sends the cursor to the start of the row below the lowest one text was shown on
  /// (the last row when that is the bottom), so that what comes after the run (a
  /// shell's prompt) stands under what was drawn. Nothing when no text had a known
  /// place.
  void leave_below_text();
  /// Moves the terminal's cursor to the top left cell while nothing is drawn, where
  /// no change of the terminal's size can push it off the screen and so make the
  /// terminal scroll. The next text still goes where it would have gone. Nothing
  /// when the cursor's place is not known.
  void park_cursor();
  /// The row leave_below_text goes to; 0 when it would go nowhere.
  int row_below_text() const;
  /// Clears the whole screen in the terminal's own colours, for a terminal whose
  /// content cannot be trusted any more (a new size re-wraps its old lines).
  void clear_screen();

 private:
  void send_position();
  void send_attribute();
  void send_byte(unsigned char byte);
  /// True when the cursor is known to stand past the right edge or below the screen.
  bool off_screen() const;

  TerminalStyle style_;
  ByteWriter& out_;

  // Wanted position and attribute, and what the terminal has (0 / -1: unknown).
  int wanted_column_ = 0;
  int wanted_row_ = 0;
  int column_ = 0;
  int row_ = 0;
  int wanted_attribute_ = -1;
  int attribute_ = -1;
  bool sent_colour_ = false;
  int lowest_row_ = 0;  ///< the lowest row a glyph went to; 0 none
};

}  // namespace tav
