#include "core/config_file.h"

namespace tav {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && is_blank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

/// What the first piece `text` of a line holds.
void parse_line(std::string_view text, ConfigLine& line) {
  line.text = text;
  line.key = {};
  line.value = {};
  const std::string_view trimmed = trim_blanks(text);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') {
    line.kind = ConfigLine::Kind::blank_or_comment;
    return;
  }
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    line.kind = ConfigLine::Kind::no_equals;
    return;
  }
  line.kind = ConfigLine::Kind::entry;
  line.key = trim_blanks(text.substr(0, equals));
  std::string_view value = text.substr(equals + 1);
  while (!value.empty() && is_blank(value.front())) {
    value.remove_prefix(1);
  }
  line.value = value;
}

}  // namespace

ConfigReader::ConfigReader(FileService& files, const char* path)
    : reader_(files, path, kConfigReadLimit) {}

bool ConfigReader::next(ConfigLine& line) {
  while (reader_.read_line(piece_.sink())) {
    const bool starts_line = at_line_start_;
    at_line_start_ = ends_line(piece_.view());
    if (!starts_line) {
      continue;  // the tail of a long line is never a line of its own
    }
    ++line_number_;
    std::string_view text = without_newline(piece_.view());
    line.after_byte_order_mark = line_number_ == 1 && text.substr(0, 3) == kByteOrderMark;
    if (line.after_byte_order_mark) {
      text.remove_prefix(kByteOrderMark.size());
    }
    line.number = line_number_;
    parse_line(text, line);
    return true;
  }
  return false;
}

void ConfigReader::append_rest_of_value(TextSink value, std::size_t max_length) {
  while (!at_line_start_ && value.size() < max_length && reader_.read_line(piece_.sink())) {
    at_line_start_ = ends_line(piece_.view());
    value.append(without_newline(piece_.view()));
  }
}

bool find_config_value(FileService& files, const char* path, std::string_view key, TextSink value,
                       std::size_t max_length) {
  ConfigReader reader(files, path);
  ConfigLine line;
  while (reader.next(line)) {
    if (line.kind != ConfigLine::Kind::entry || line.key.empty() ||
        !equals_ignoring_case(line.key, key)) {
      continue;
    }
    value.clear();
    value.append(line.value);
    reader.append_rest_of_value(value, max_length);
    value.cut_to(max_length);
    return true;
  }
  return false;
}

ConfigEncoding read_config_encoding(FileService& files, const char* path) {
  ConfigEncoding encoding;
  const FileHandle file = files.open_read(path);
  if (file == kNoFile) {
    return encoding;
  }
  encoding.opened = true;
  const FilePosition size = files.size(file);
  const FilePosition end = size < kConfigReadLimit ? size : kConfigReadLimit;
  bool well_formed = true;
  bool multi_byte = false;
  char block[TextFileReader::kBlockSize];
  FilePosition position = 0;
  while (well_formed && position < end) {
    const int count = files.read_at(file, position, block, int(sizeof block));
    if (count <= 0) {
      break;
    }
    const std::string_view bytes(block, std::size_t(count));
    std::size_t i = 0;
    if (position == 0 && bytes.substr(0, 3) == kByteOrderMark) {
      encoding.byte_order_mark = true;
      i = kByteOrderMark.size();
    }
    const bool last_block = position + count >= end;
    while (i < bytes.size()) {
      // A character cut by the block's end is read whole with the next block.
      if (!last_block && bytes.size() - i < 4 && static_cast<unsigned char>(bytes[i]) >= 0x80) {
        break;
      }
      const std::size_t length = utf8_character_length(bytes.substr(i));
      if (length == 0) {
        well_formed = false;
        break;
      }
      multi_byte = multi_byte || length > 1;
      i += length;
    }
    position += FilePosition(i);
  }
  files.close(file);
  encoding.utf8_text = well_formed && multi_byte;
  return encoding;
}

}  // namespace tav
