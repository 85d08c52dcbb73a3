// Writing a node's activity file, the one place both writers (and anything else that
// sets an activity) go through. The file is DOS text: line 1 the activity, line 2,
// when given, a user name the monitor shows while nobody is on line at that node. The
// whole file is replaced at once, and an open that fails is retried a few times,
// since the monitor or another writer may hold the file just then.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/file_service.h"
#include "core/input_text.h"
#include "core/pause.h"
#include "core/text.h"

namespace tav {

/// Room of an activity text: at most 127 characters and the terminator.
inline constexpr std::size_t kActivityRoom = 128;
using ActivityText = Text<kActivityRoom>;

/// Room of a fake user name: at most 59 characters and the terminator.
inline constexpr std::size_t kFakeNameRoom = 60;
using FakeNameText = Text<kFakeNameRoom>;

/// Attempts at a file before a writer gives up, and the pause after each failed one.
inline constexpr int kWriteAttempts = 7;
inline constexpr std::uint32_t kRetryPauseMilliseconds = 500;

/// What a writer shows when it gave up, with the file's path for %s (code page 437).
inline constexpr const char* kGiveUpFormat = "\xFEhler bei der Datei \"%s\"... \x07[ENTER]\t\n";

/// Replaces `out` by the `count` texts at `words`, made CP437 from `encoding`, joined
/// by single blanks, as many characters as fit.
void join_words(ActivityText& out, const char* const* words, int count, InputEncoding encoding);

enum class WriteResult { written, gave_up };

/// Replaces the file `path` by one line, `activity` (cut to 127 characters). An
/// attempt opens the file, writes it and puts it in place; one that fails at any of
/// these leaves the old file as it was and is followed by a pause of 500 ms (the last
/// one too). After seven failed attempts the result is gave_up and nothing has changed
/// on disk. A CR, LF or Ctrl-Z in the text is written as a blank, so the line stays
/// one line.
WriteResult write_activity_file(FileService& files, Pause& pause, const char* path,
                                std::string_view activity);

/// As above, with `fake_name` (cut to 59 characters) as a second line.
WriteResult write_activity_file(FileService& files, Pause& pause, const char* path,
                                std::string_view activity, std::string_view fake_name);

}  // namespace tav
