// A moment as local time with its offset from UTC, for the ISO times that leave the
// machine. Each kind of system's C library tells the offset in its own way; the build
// takes local_time_posix.cc or local_time_windows.cc.
#pragma once

#include <ctime>

namespace tav {

/// Fills `local` with `time` as local time; returns the local time's offset from UTC
/// in seconds (east of Greenwich positive).
long local_time_of(std::time_t time, std::tm& local);

}  // namespace tav
