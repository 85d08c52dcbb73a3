// Reading a file the way a DOS program's text-mode stream does: CR LF on disk reads as
// one newline (a lone LF too), a Ctrl-Z byte ends the text, and a line read takes at
// most the room of its buffer, keeping the newline when it fits, so a longer line
// continues in the next read. The board's texts are zero-ended, so a zero byte ends
// the text of its line: the rest of that line is never read as text.
//
// Every read is bounded: a reader reads no more than the byte limit it was made with
// from where its reading starts, so a huge file (or one that grows while it is read)
// costs at most that. Reads go through a small block buffer by position; a short read
// is the end of the file, so a short file costs one read call.
//
// The log rule of the monitor reads a log's tail backward, from its end, by these
// same rules; monitor/log_activity.cc holds that backward form, and a change to the
// rules here belongs there too.
#pragma once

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
  /// Bytes read from the file at a time: one DOS sector.
  static constexpr int kBlockSize = 512;

  /// Opens `path` for reading from its first byte, at most `byte_limit` bytes;
  /// is_open() tells whether that worked.
  TextFileReader(FileService& files, const char* path, FilePosition byte_limit);
  ~TextFileReader();

  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  bool is_open() const { return file_ != kNoFile; }

  /// The file's size when it was opened (asked of the file service only here: on DOS
  /// it costs a call); 0 when it is not open.
  FilePosition size() const { return file_ == kNoFile ? 0 : files_.size(file_); }
  /// The open file, for reads of its own (say, a whole tail at once).
  FileHandle handle() const { return file_; }

  /// Replaces `line` by the next line: at most line.capacity() characters, the newline
  /// kept when it fits. A zero byte ends the line there: what follows it up to the
  /// newline is skipped, and the piece ends in a newline when the line had one (so a
  /// line that starts with a zero byte reads as an empty line). False, with `line`
  /// empty, when nothing could be read.
  bool read_line(TextSink line);

  /// True once a read has met the end of the text (like feof after a read).
  bool at_end() const { return at_end_; }
  /// True when a read of the file failed (rather than met its end).
  bool read_failed() const { return read_failed_; }

  /// Goes on reading from `position` (from the start of the file), dropping what was
  /// buffered; the byte limit counts again from there.
  void start_at(FilePosition position);

 private:
  /// The next byte of the file, or -1 at its end or the byte limit.
  int next_byte();
  /// The next character of the text: CR LF folded into '\n', -1 at the end or Ctrl-Z.
  int next_char();

  FileService& files_;
  FileHandle file_;
  FilePosition byte_limit_;
  FilePosition next_read_ = 0;  ///< the file position of the next block read
  FilePosition unread_limit_;   ///< bytes the limit still allows
  bool file_ended_ = false;     ///< a read came back short: nothing more to read
  bool read_failed_ = false;
  char buffer_[kBlockSize];
  int buffered_ = 0;
  int position_ = 0;
  bool at_end_ = false;
};

}  // namespace tav
