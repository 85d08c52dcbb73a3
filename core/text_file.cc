/*
 * Turns a file's bytes into lines in three layers: read_line fills the caller's text from
 * next_char, which folds line ends and watches for Ctrl-Z, and next_char draws on next_byte, which
 * refills the block buffer. Once next_char has met the end it keeps answering -1 until start_at
 * clears that state.
 */
#include "core/text_file.h"

namespace tav {
namespace {
constexpr int kCtrlZ = 0x1A;
}

TextFileReader::TextFileReader(FileService& files, const char* path, FilePosition byte_limit)
    : files_(files),
      file_(files.open_read(path)),
      byte_limit_(byte_limit),
      unread_limit_(byte_limit) {}

TextFileReader::~TextFileReader() {
  if (file_ != kNoFile) {
    files_.close(file_);
  }
}

int TextFileReader::next_byte() {
  if (position_ == buffered_) {
    if (file_ == kNoFile || file_ended_ || unread_limit_ <= 0) {
      return -1;
    }
    // With a limit of 1000 the reads ask for 512 and then 488 bytes; a full 488 leaves file_ended_
    // false, but the spent limit stops the next call.
    const int wanted = unread_limit_ < kBlockSize ? int(unread_limit_) : kBlockSize;
    const int count = files_.read_at(file_, next_read_, buffer_, wanted);
    if (count <= 0) {
      file_ended_ = true;
      read_failed_ = count < 0;
      return -1;
    }
    file_ended_ = count < wanted;
    next_read_ += count;
    unread_limit_ -= count;
    buffered_ = count;
    position_ = 0;
  }
  return static_cast<unsigned char>(buffer_[position_++]);
}

int TextFileReader::next_char() {
  if (at_end_) {
    return -1;
  }
  int c = next_byte();
  if (c == '\r') {
    const int following = next_byte();
    if (following == '\n') {
      c = '\n';
    } else if (following != -1) {
      // Stepping back works even when the look-ahead refilled the buffer: next_byte then left
      // position_ at 1.
      --position_;  // a lone CR stays a character; the byte after it is read next
    }
  }
  if (c == -1 || c == kCtrlZ) {
    at_end_ = true;
    return -1;
  }
  return c;
}

bool TextFileReader::read_line(TextSink line) {
  line.clear();
  bool read_any = false;
  while (!line.full()) {
    int c = next_char();
    if (c == '\0') {
      do {
        c = next_char();
      } while (c != '\n' && c != -1);
      read_any = true;
    }
    if (c == -1) {
      break;
    }
    read_any = true;
    line.push_back(char(c));
    if (c == '\n') {
      break;
    }
  }
  return read_any;
}

void TextFileReader::start_at(FilePosition position) {
  next_read_ = position;
  unread_limit_ = byte_limit_;
  file_ended_ = false;
  read_failed_ = false;
  buffered_ = 0;
  position_ = 0;
  at_end_ = false;
}

}  // namespace tav
