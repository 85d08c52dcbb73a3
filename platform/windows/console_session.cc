#include "platform/windows/console_session.h"

#include <windows.h>

#include <atomic>

namespace tav::windows {
namespace {

// What the session found, for the control handler, which Windows runs on a thread
// of its own.
HANDLE saved_input = INVALID_HANDLE_VALUE;
HANDLE saved_output = INVALID_HANDLE_VALUE;
DWORD saved_mode = 0;
bool mode_saved = false;  ///< false: standard input is no console
CONSOLE_CURSOR_INFO saved_cursor{};
bool cursor_saved = false;
std::atomic<bool> running{false};
std::atomic<int> leave_column{-1};
std::atomic<int> leave_row{-1};

/// Puts the mode and the cursor back; true when a session was running.
bool restore_console() {
  if (!running.exchange(false)) {
    return false;
  }
  if (mode_saved) {
    ::SetConsoleMode(saved_input, saved_mode);
  }
  if (cursor_saved) {
    ::SetConsoleCursorInfo(saved_output, &saved_cursor);
  }
  return true;
}

BOOL WINAPI give_console_back(DWORD) {
  // The handler stays registered: taking it out while Windows walks the handlers
  // crashes wine.
  if (restore_console() && leave_row.load() >= 0) {
    ::SetConsoleCursorPosition(saved_output,
                               COORD{SHORT(leave_column.load()), SHORT(leave_row.load())});
  }
  return FALSE;  // on to the default handler, which ends the process
}

}  // namespace

bool start_console_session() {
  if (running.load()) {
    return false;
  }
  saved_input = ::GetStdHandle(STD_INPUT_HANDLE);
  saved_output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  mode_saved = ::GetConsoleMode(saved_input, &saved_mode) != 0;
  // Processed input keeps Ctrl-C a signal rather than a key.
  if (mode_saved && !::SetConsoleMode(saved_input, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT)) {
    return false;
  }
  cursor_saved = ::GetConsoleCursorInfo(saved_output, &saved_cursor) != 0;
  if (!mode_saved && !cursor_saved) {
    return false;
  }
  if (cursor_saved) {
    CONSOLE_CURSOR_INFO hidden = saved_cursor;
    hidden.bVisible = FALSE;
    ::SetConsoleCursorInfo(saved_output, &hidden);
  }
  running.store(true);
  ::SetConsoleCtrlHandler(give_console_back, TRUE);
  return true;
}

void stop_console_session() {
  if (restore_console()) {
    ::SetConsoleCtrlHandler(give_console_back, FALSE);
  }
}

void leave_cursor_at(int column, int row) {
  leave_column.store(column);
  leave_row.store(row);
}

}  // namespace tav::windows
