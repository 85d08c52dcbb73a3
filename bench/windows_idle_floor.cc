// The floor of bench/windows_idle.sh: a bare Windows console program that sleeps in
// one wait on its console input until a key comes or the next refresh is due (every
// 2 s), then writes the time into eight cells, as tavlix.exe's clock is written. Esc
// or Enter ends it.
#include <windows.h>

#include <cstdio>

int main() {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  ::SetConsoleMode(input, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT);
  ULONGLONG next = ::GetTickCount64();
  for (;;) {
    const ULONGLONG now = ::GetTickCount64();
    if (now >= next) {
      SYSTEMTIME time{};
      ::GetLocalTime(&time);
      char clock[9];
      std::snprintf(clock, sizeof clock, "%02u:%02u:%02u", time.wHour, time.wMinute, time.wSecond);
      CHAR_INFO cells[8];
      for (int i = 0; i < 8; ++i) {
        cells[i].Char.UnicodeChar = wchar_t(clock[i]);
        cells[i].Attributes = 7;
      }
      SMALL_RECT area{0, 0, 7, 0};
      ::WriteConsoleOutputW(output, cells, COORD{8, 1}, COORD{0, 0}, &area);
      next += 2000;
      continue;
    }
    if (::WaitForSingleObject(input, DWORD(next - now)) == WAIT_OBJECT_0) {
      INPUT_RECORD record{};
      DWORD count = 0;
      ::ReadConsoleInputW(input, &record, 1, &count);
      if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
          (record.Event.KeyEvent.wVirtualKeyCode == VK_ESCAPE ||
           record.Event.KeyEvent.wVirtualKeyCode == VK_RETURN)) {
        return 0;
      }
    }
  }
}
