#include "core/activity_file.h"

namespace tav {
namespace {

/// Both lines with their CR LF ends.
using FileContent = Text<kActivityRoom + kFakeNameRoom + 4>;

/// Appends at most `room` characters of `text` and a DOS line end. A byte that would
/// end the line or the text early for a reader becomes a blank, and so does a tab,
/// which the monitor would show as its code page 437 glyph.
void append_line(FileContent& content, std::string_view text, std::size_t room) {
  for (char c : text.substr(0, room)) {
    content.push_back((c == '\r' || c == '\n' || c == '\x1A' || c == '\t') ? ' ' : c);
  }
  content.append("\r\n");
}

bool attempt(FileService& files, const char* path, const FileContent& content) {
  const FileHandle file = files.begin_replacement(path);
  if (file == kNoFile) {
    return false;
  }
  if (!files.write(file, content.c_str(), int(content.size()))) {
    // A begun replacement has to be ended, here by giving it up, or its temporary file would stay
    // beside the old one.
    files.abandon_replacement(file);
    return false;
  }
  return files.commit_replacement(file);
}

WriteResult write_with_retries(FileService& files, Pause& pause, const char* path,
                               const FileContent& content) {
  for (int attempts = 0; attempts < kWriteAttempts; ++attempts) {
    if (attempt(files, path, content)) {
      return WriteResult::written;
    }
    pause.pause(kRetryPauseMilliseconds);
  }
  return WriteResult::gave_up;
}

}  // namespace

void join_words(ActivityText& out, const char* const* words, int count, InputEncoding encoding) {
  out.clear();
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      out.push_back(' ');
    }
    // The word goes straight behind what is already in `out`. An empty word adds nothing but keeps
    // its separating blank, so "a", "", "b" gives two blanks between a and b.
    append_as_cp437(out.sink(), words[i], encoding);
  }
}

WriteResult write_activity_file(FileService& files, Pause& pause, const char* path,
                                std::string_view activity) {
  FileContent content;
  append_line(content, activity, ActivityText::capacity);
  return write_with_retries(files, pause, path, content);
}

WriteResult write_activity_file(FileService& files, Pause& pause, const char* path,
                                std::string_view activity, std::string_view fake_name) {
  FileContent content;
  append_line(content, activity, ActivityText::capacity);
  append_line(content, fake_name, FakeNameText::capacity);
  return write_with_retries(files, pause, path, content);
}

}  // namespace tav
