// Reading a file the way a DOS program's text-mode stream does: CR LF on disk reads as
// one newline (a lone LF too), a Ctrl-Z byte ends the text, and a line read takes at
// most the room of its buffer, keeping the newline when it fits, so a longer line
// continues in the next read. Reads go through a small block buffer: a short file
// costs one read call.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/file_service.h"
#include "core/text.h"

namespace tav {

/// True when `piece`, as read_line gave it, is the end of its line: its newline fitted.
constexpr bool ends_line(std::string_view piece) {
  return !piece.empty() && piece.back() == '\n';
}

/// `piece` without the newline read_line kept in it.
constexpr std::string_view without_newline(std::string_view piece) {
  return ends_line(piece) ? piece.substr(0, piece.size() - 1) : piece;
}

class TextFileReader {
 public:
  /// Bytes read from the file at a time: one DOS sector, so a 4 KB log tail takes
  /// eight reads.
  static constexpr int kBlockSize = 512;

  /// Opens `path` for reading; is_open() tells whether that worked.
  TextFileReader(FileService& files, const char* path);
  ~TextFileReader();

  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  bool is_open() const { return file_ != kNoFile; }

  /// Replaces `line` by the next line: at most line.capacity() characters, the newline
  /// kept when it fits. False, with `line` empty, when nothing could be read.
  bool read_line(TextSink line);

  /// True once a read has met the end of the text (like feof after a read).
  bool at_end() const { return at_end_; }

  /// Moves to `offset` bytes from the start or the end of the file, dropping what was
  /// buffered; the new position, or -1 when the move failed.
  std::int32_t seek(std::int32_t offset, SeekFrom from);

 private:
  /// The next byte of the file, or -1 at its end.
  int next_byte();
  /// The next character of the text: CR LF folded into '\n', -1 at the end or Ctrl-Z.
  int next_char();

  FileService& files_;
  FileHandle file_;
  char buffer_[kBlockSize];
  int buffered_ = 0;
  int position_ = 0;
  bool at_end_ = false;
};

}  // namespace tav
