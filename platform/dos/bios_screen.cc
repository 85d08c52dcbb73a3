#include "platform/dos/bios_screen.h"

#include "platform/dos/far_memory.h"
#include "platform/dos/interrupt_call.h"

namespace tav::dos {
namespace {

// The BIOS data area keeps the screen's columns (a word at 4Ah), the rows less one
// (a byte at 84h, EGA and later; 0 before) and the active page (62h).
constexpr std::uint16_t kBiosDataSegment = 0x40;
constexpr int kTabWidth = 8;
/// A cursor shape with bit 5 of its start line set: no cursor at all.
constexpr std::uint16_t kHiddenCursor = 0x2000;

CpuRegisters video_call(CpuRegisters in) {
  return interrupt_call<0x10>(in);
}

int clamp(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

}  // namespace

BiosScreen::BiosScreen() {
  const int columns = far_word(kBiosDataSegment, 0x4a);
  const int last_row = far_byte(kBiosDataSegment, 0x84);
  columns_ = columns >= 40 ? columns : 80;
  rows_ = last_row >= 24 ? last_row + 1 : 25;
  page_ = far_byte(kBiosDataSegment, 0x62);
  // INT 10h 03h: the cursor's row in DH, column in DL, from 0, and its shape in CX.
  CpuRegisters cursor = video_call({.ax = 0x0300, .bx = std::uint16_t(page_ << 8)});
  cursor_shape_ = cursor.cx;
  column_ = clamp((cursor.dx & 0xff) + 1, 1, columns_);
  row_ = clamp((cursor.dx >> 8) + 1, 1, rows_);
}

void BiosScreen::move_to(int column, int row) {
  // One past an edge is as far off the screen as any further place.
  column_ = clamp(column, 1, columns_ + 1);
  row_ = clamp(row, 1, rows_ + 1);
}

void BiosScreen::text(std::string_view cp437, TextControls controls) {
  for (char c : cp437) {
    if (controls == TextControls::for_layout && is_layout_control(c)) {
      switch (c) {
        case '\a':
          video_call({.ax = 0x0e07, .bx = std::uint16_t(page_ << 8)});  // the BIOS beeps
          break;
        case '\t':
          do {
            put_glyph(' ', controls);
          } while (on_screen() && (column_ - 1) % kTabWidth != 0);
          break;
        case '\r':
          column_ = 1;
          break;
        default:  // a newline of a DOS text: carriage return and line feed
          column_ = 1;
          next_row();
          break;
      }
      continue;
    }
    put_glyph(c, controls);
  }
  show_cursor();
}

void BiosScreen::put_glyph(char c, TextControls controls) {
  if (!on_screen()) {
    return;
  }
  show_cursor();
  // INT 10h 09h writes the glyph and attribute at the cursor without moving it, so
  // every byte, a control byte too, is shown as its glyph.
  video_call({.ax = std::uint16_t(0x0900 | static_cast<unsigned char>(c)),
              .bx = std::uint16_t((page_ << 8) | attribute_),
              .cx = 1});
  if (controls == TextControls::as_glyphs && row_ > lowest_field_row_) {
    lowest_field_row_ = row_;
  }
  if (++column_ > columns_ && controls == TextControls::for_layout) {
    column_ = 1;
    next_row();
  }
}

void BiosScreen::next_row() {
  if (row_ < rows_) {
    ++row_;
    return;
  }
  row_ = rows_;
  // INT 10h 06h: scroll the whole screen up one row, the new row in grey on black.
  video_call({.ax = 0x0601,
              .bx = 0x0700,
              .cx = 0,
              .dx = std::uint16_t(((rows_ - 1) << 8) | (columns_ - 1))});
}

void BiosScreen::show_cursor() const {
  // Off the screen the cursor waits at its edge.
  const int column = column_ < columns_ ? column_ : columns_;
  const int row = row_ < rows_ ? row_ : rows_;
  video_call({.ax = 0x0200,
              .bx = std::uint16_t(page_ << 8),
              .dx = std::uint16_t(((row - 1) << 8) | (column - 1))});
}

void BiosScreen::hide_cursor() {
  set_cursor_shape(kHiddenCursor);
  cursor_hidden_ = true;
}

void BiosScreen::restore_cursor() {
  if (cursor_hidden_) {
    set_cursor_shape(cursor_shape_);
    cursor_hidden_ = false;
  }
}

void BiosScreen::set_cursor_shape(std::uint16_t shape) const {
  video_call({.ax = 0x0100, .cx = shape});
}

void BiosScreen::leave_below_fields() {
  if (lowest_field_row_ > 0) {
    column_ = 1;
    row_ = lowest_field_row_ < rows_ ? lowest_field_row_ + 1 : rows_;
    show_cursor();
  }
}

}  // namespace tav::dos
