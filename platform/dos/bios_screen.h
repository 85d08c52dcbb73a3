// The local screen through the video BIOS (INT 10h): characters with their PC
// attributes written straight into the active page, the cursor kept by this class
// and shown at the end of each text (the monitor hides its shape while it runs). Fields are cut at
// the screen's edges, as the terminal encoder cuts them: a glyph past the right edge would
// otherwise wrap into the next row, and on the last row scroll everything the host drew upwards.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/terminal_output.h"

namespace tav::dos {

class BiosScreen {
 public:
  /// Starts at the BIOS cursor, with the width and height the BIOS reports.
  BiosScreen();

  /// The next text starts at `column`, `row` (from 1; smaller values count as 1). A
  /// place past the right edge or below the last row shows nothing.
  void move_to(int column, int row);
  void set_attribute(std::uint8_t attribute) { attribute_ = attribute; }
  /// Shows `cp437` from the cursor on, each byte as its glyph, cut at the right edge.
  /// With `controls` for layout (a program's own messages) it runs as on a DOS
  /// console instead: bell, tab, CR and LF act as such, a text that runs past the last
  /// column goes on in the next row, and past the last row the screen scrolls up.
  void text(std::string_view cp437, TextControls controls);

  /// Hides the cursor until restore_cursor.
  void hide_cursor();
  /// Gives the cursor the shape it had at the start; nothing when it was not hidden.
  void restore_cursor();
  /// Puts the cursor at the start of the row below the lowest one a field (text with
  /// glyphs only) was shown on, the last row when that is the bottom, so that the
  /// prompt after the run stands under the board. Nothing when no field was shown.
  void leave_below_fields();

 private:
  bool on_screen() const { return column_ <= columns_ && row_ <= rows_; }
  void put_glyph(char c, TextControls controls);
  void next_row();
  void show_cursor() const;
  /// INT 10h 01h: the cursor's start line in CH, its end line in CL.
  void set_cursor_shape(std::uint16_t shape) const;

  int columns_ = 80;
  int rows_ = 25;
  std::uint8_t page_ = 0;
  int column_ = 1;
  int row_ = 1;
  std::uint8_t attribute_ = 7;
  int lowest_field_row_ = 0;        ///< 0: no field shown
  std::uint16_t cursor_shape_ = 0;  ///< the shape hide_cursor found
  bool cursor_hidden_ = false;
};

}  // namespace tav::dos
