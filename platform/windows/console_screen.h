// The screen of a Windows console, drawn cell by cell: each glyph with its attribute
// written straight into the visible window's cells (WriteConsoleOutputW), never as a
// stream with escape sequences, which wine's console mixes up with text. Fields are
// cut at the window's edges, as on a PC screen.
//
// A PC attribute is a console attribute (the same bits for the sixteen colours) but
// for bit 7: on a PC it blinks, in a console it would brighten the background, as no
// console blinks. So blink is dropped and the field shows steadily in its colours, as
// a PC screen with blinking switched off but the background kept.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/terminal_output.h"

namespace tav::windows {

class ConsoleScreen {
 public:
  /// Draws on the console screen buffer `output` (a HANDLE), starting at its cursor.
  explicit ConsoleScreen(void* output);

  /// Takes the window's present size and place; true when its size changed.
  bool update_size();
  /// Blanks the whole window in grey on black, for a window whose old content a new
  /// size has moved about.
  void clear();
  /// Puts the cursor at the start of the row below the lowest one a field (text with
  /// glyphs only) was shown on, the last row when that is the bottom, so that the
  /// prompt after the run stands under the board. Nothing when no field was shown.
  void leave_below_fields();

  /// The next text starts at `column`, `row` of the window (from 1; smaller values
  /// count as 1). A place past the right edge or below the last row shows nothing.
  void move_to(int column, int row);
  void set_attribute(std::uint8_t attribute) { attribute_ = attribute; }
  /// Shows `cp437` from the cursor on, each byte as its glyph, cut at the right edge.
  /// With `controls` for layout (a program's own messages) it is written as console
  /// text instead: bell, tab, CR and LF act, a long line wraps, the last row scrolls.
  void text(std::string_view cp437, TextControls controls);

 private:
  void write_cells(std::string_view cp437);
  void write_layout_text(std::string_view cp437);

  void* output_;
  int left_ = 0;  ///< the window's place in the screen buffer
  int top_ = 0;
  int columns_ = 80;
  int rows_ = 25;
  int column_ = 1;
  int row_ = 1;
  std::uint8_t attribute_ = 7;
  int lowest_field_row_ = 0;  ///< 0: no field shown
};

}  // namespace tav::windows
