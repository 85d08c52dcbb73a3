/*
 * Reads the local time, sleeps, and counts milliseconds since the system started, each through one
 * Win32 call.
 */
#include "platform/windows/windows_clock.h"

#include <windows.h>

namespace tav::windows {

LocalTime WindowsClock::local_time() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return {now.wHour, now.wMinute, now.wSecond};
}

void SleepingPause::pause(std::uint32_t milliseconds) {
  ::Sleep(milliseconds);
}

std::uint64_t monotonic_milliseconds() {
  return ::GetTickCount64();
}

}  // namespace tav::windows
