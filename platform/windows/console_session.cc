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
CONSOLE_CURSOR_INFO saved_cursor{};
bool cursor_saved = false;
std::atomic<bool> running{false};

BOOL WINAPI give_console_back(DWORD) {
  stop_console_session();
  return FALSE;  // on to the default handler, which ends the process
}

}  // namespace

bool start_console_session() {
  if (running.load()) {
    return false;
  }
  saved_input = ::GetStdHandle(STD_INPUT_HANDLE);
  saved_output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (!::GetConsoleMode(saved_input, &saved_mode)) {
    return false;
  }
  // Processed input keeps Ctrl-C a signal rather than a key.
  if (!::SetConsoleMode(saved_input, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT)) {
    return false;
  }
  cursor_saved = ::GetConsoleCursorInfo(saved_output, &saved_cursor) != 0;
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
  if (!running.exchange(false)) {
    return;
  }
  ::SetConsoleMode(saved_input, saved_mode);
  if (cursor_saved) {
    ::SetConsoleCursorInfo(saved_output, &saved_cursor);
  }
  ::SetConsoleCtrlHandler(give_console_back, FALSE);
}

}  // namespace tav::windows
