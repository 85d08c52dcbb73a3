#include "core/text_file.h"

namespace tav {
namespace {
constexpr int kCtrlZ = 0x1A;
}

TextFileReader::TextFileReader(FileService& files, const char* path)
    : files_(files), file_(files.open_read(path)) {}

TextFileReader::~TextFileReader() {
  if (file_ != kNoFile) {
    files_.close(file_);
  }
}

int TextFileReader::next_byte() {
  if (position_ == buffered_) {
    if (file_ == kNoFile) {
      return -1;
    }
    const int count = files_.read(file_, buffer_, int(sizeof buffer_));
    if (count <= 0) {
      return -1;
    }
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
  while (!line.full()) {
    const int c = next_char();
    if (c == -1) {
      break;
    }
    line.push_back(char(c));
    if (c == '\n') {
      break;
    }
  }
  return line.size() > 0;
}

std::int32_t TextFileReader::seek(std::int32_t offset, SeekFrom from) {
  if (file_ == kNoFile) {
    return -1;
  }
  buffered_ = 0;
  position_ = 0;
  at_end_ = false;
  return files_.seek(file_, offset, from);
}

}  // namespace tav
