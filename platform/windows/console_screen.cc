/*
 * Draws text into the visible window of a console screen buffer and keeps its own cursor, counted
 * from 1 within the window; left_ and top_ shift it to the buffer's cells, counted from 0. Fields
 * go through write_cells, which cuts them at the edge, and messages with control bytes go through
 * write_layout_text, which lets the console move the cursor and then reads the place back. The
 * lowest row that held a field is remembered so that the cursor can be left under the board, both
 * at a normal end and by the session's control handler.
 */
#include "platform/windows/console_screen.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/cp437.h"
#include "core/pc_attribute.h"
#include "platform/windows/console_session.h"
#include "platform/windows/wide_text.h"

namespace tav::windows {
ConsoleScreen::ConsoleScreen(void* output) : output_(output) {
  // The window's place must be known before the cursor is converted: with top_ at 100, a cursor on
  // buffer row 104 is row 5 of the window.
  update_size();
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(output_, &info)) {
    column_ = std::clamp(info.dwCursorPosition.X - left_ + 1, 1, columns_);
    row_ = std::clamp(info.dwCursorPosition.Y - top_ + 1, 1, rows_);
  }
}

bool ConsoleScreen::update_size() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(output_, &info)) {
    return false;
  }
  // Both edges of srWindow belong to the window, so Left 0 and Right 79 make 80 columns.
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  const bool changed = columns != columns_ || rows != rows_;
  left_ = info.srWindow.Left;
  top_ = info.srWindow.Top;
  columns_ = std::max(columns, 1);
  rows_ = std::max(rows, 1);
  return changed;
}

void ConsoleScreen::clear() {
  DWORD written = 0;
  for (int row = 0; row < rows_; ++row) {
    const COORD start{SHORT(left_), SHORT(top_ + row)};
    ::FillConsoleOutputCharacterW(output_, L' ', DWORD(columns_), start, &written);
    ::FillConsoleOutputAttribute(output_, 7, DWORD(columns_), start, &written);
  }
}

void ConsoleScreen::leave_below_fields() {
  if (lowest_field_row_ > 0) {
    column_ = 1;
    // In a window of 25 rows, a lowest field on row 20 gives row 21, and one on row 25 stays on
    // 25.
    row_ = lowest_field_row_ < rows_ ? lowest_field_row_ + 1 : rows_;
    ::SetConsoleCursorPosition(output_, COORD{SHORT(left_), SHORT(top_ + row_ - 1)});
  }
}

void ConsoleScreen::move_to(int column, int row) {
  // One past an edge is as far off the screen as any further place.
  column_ = std::clamp(column, 1, columns_ + 1);
  row_ = std::clamp(row, 1, rows_ + 1);
}

void ConsoleScreen::text(std::string_view cp437, TextControls controls) {
  const bool layout = controls == TextControls::for_layout &&
                      std::any_of(cp437.begin(), cp437.end(), is_layout_control);
  if (layout) {
    write_layout_text(cp437);
  } else {
    write_cells(cp437);
  }
}

void ConsoleScreen::write_cells(std::string_view cp437) {
  if (column_ > columns_ || row_ > rows_) {
    return;
  }
  // From column 78 of 80 there is room for 3 cells: "Reading" shows as "Rea", and column_ becomes
  // 81, so text that follows without a move shows nothing.
  const std::size_t room = std::size_t(columns_ - column_ + 1);
  const std::string_view shown = cp437.substr(0, std::min(room, cp437.size()));
  if (shown.empty()) {
    return;
  }
  std::vector<CHAR_INFO> cells(shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    cells[i].Char.UnicodeChar = wchar_t(cp437_code_point(static_cast<unsigned char>(shown[i])));
    cells[i].Attributes = WORD(without_blink(attribute_));
  }
  const SHORT x = SHORT(left_ + column_ - 1);
  const SHORT y = SHORT(top_ + row_ - 1);
  SMALL_RECT area{x, y, SHORT(x + shown.size() - 1), y};
  ::WriteConsoleOutputW(output_, cells.data(), COORD{SHORT(shown.size()), 1}, COORD{0, 0}, &area);
  column_ += int(shown.size());
  if (row_ > lowest_field_row_) {
    lowest_field_row_ = row_;
    // Kept up to date while drawing, because the control handler runs on its own thread and knows
    // only this stored place. The -1 turns the window's row, counted from 1, into a buffer row
    // counted from 0.
    leave_cursor_at(left_, top_ + std::min(lowest_field_row_ + 1, rows_) - 1);
  }
  // The cursor waits after the text, at the edge when that is past it.
  ::SetConsoleCursorPosition(output_, COORD{SHORT(left_ + std::min(column_, columns_) - 1), y});
}

void ConsoleScreen::write_layout_text(std::string_view cp437) {
  // column_ and row_ may stand one past the edge after a cut field or a move, and the console
  // needs a cell that exists.
  const int column = std::min(column_, columns_);
  const int row = std::min(row_, rows_);
  ::SetConsoleCursorPosition(output_, COORD{SHORT(left_ + column - 1), SHORT(top_ + row - 1)});
  CONSOLE_SCREEN_BUFFER_INFO before{};
  const bool known = ::GetConsoleScreenBufferInfo(output_, &before);
  ::SetConsoleTextAttribute(output_, WORD(without_blink(attribute_)));
  const std::wstring wide = console_text_of_cp437(cp437);
  DWORD written = 0;
  ::WriteConsoleW(output_, wide.data(), DWORD(wide.size()), &written, nullptr);
  if (known) {
    ::SetConsoleTextAttribute(output_, before.wAttributes);
  }
  // The text may have scrolled the window: the cursor is wherever the console left it.
  update_size();
  CONSOLE_SCREEN_BUFFER_INFO after{};
  if (::GetConsoleScreenBufferInfo(output_, &after)) {
    column_ = after.dwCursorPosition.X - left_ + 1;
    row_ = after.dwCursorPosition.Y - top_ + 1;
  }
}

}  // namespace tav::windows
