#include "core/config_file.h"

#include "core/blanks.h"

namespace tav {
namespace {

/// The index of the first character of `text` at or after `from` that is no blank.
std::size_t skip_blanks(std::string_view text, std::size_t from) {
  while (from < text.size() && is_blank(text[from])) {
    ++from;
  }
  return from;
}

bool starts_with_byte_order_mark(std::string_view text) {
  return text.size() >= 3 && text[0] == kByteOrderMark[0] && text[1] == kByteOrderMark[1] &&
         text[2] == kByteOrderMark[2];
}

/// What the first piece `text` of a line holds. Indices rather than views cut from
/// views keep this small, as it is in every DOS program that reads settings.
void parse_line(std::string_view text, ConfigLine& line) {
  // The caller reuses one ConfigLine, so each field is set anew here and no key or value of the
  // line before survives.
  line.text = text;
  line.key = {};
  line.value = {};
  line.kind = ConfigLine::Kind::blank_or_comment;
  const std::size_t first = skip_blanks(text, 0);
  if (first == text.size() || text[first] == ';' || text[first] == '#') {
    return;
  }
  // Stops at the first "=", so "KEY = a=b" has the key "KEY" and the value "a=b".
  std::size_t equals = first;
  while (equals < text.size() && text[equals] != '=') {
    ++equals;
  }
  if (equals == text.size()) {
    line.kind = ConfigLine::Kind::no_equals;
    return;
  }
  std::size_t key_end = equals;
  // The bound at `first` leaves an empty key for a line such as "=x" instead of running back past
  // its start.
  while (key_end > first && is_blank(text[key_end - 1])) {
    --key_end;
  }
  line.kind = ConfigLine::Kind::entry;
  line.key = {text.data() + first, key_end - first};
  const std::size_t value_start = skip_blanks(text, equals + 1);
  line.value = {text.data() + value_start, text.size() - value_start};
}

}  // namespace

ConfigReader::ConfigReader(FileService& files, const char* path)
    : reader_(files, path, kConfigReadLimit) {}

bool ConfigReader::next(ConfigLine& line) {
  while (reader_.read_line(piece_.sink())) {
    const bool starts_line = at_line_start_;
    // Noted before the piece is judged, since it describes the piece that follows: one without a
    // newline means that the next read continues the same line.
    at_line_start_ = ends_line(piece_.view());
    if (!starts_line) {
      continue;  // the tail of a long line is never a line of its own
    }
    // Counts starts of lines, not pieces, so a line read in three pieces still adds one.
    ++line_number_;
    std::string_view text = without_newline(piece_.view());
    line.after_byte_order_mark = line_number_ == 1 && starts_with_byte_order_mark(text);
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
  // The length is tested before a read, so the last piece may take `value` past max_length. If
  // reading stops early, at_line_start_ stays false and next() skips what is left of the line.
  while (!at_line_start_ && value.size() < max_length && reader_.read_line(piece_.sink())) {
    at_line_start_ = ends_line(piece_.view());
    value.append(without_newline(piece_.view()));
  }
}

void read_config_entries(FileService& files, const char* path, ConfigEntries& entries) {
  ConfigReader reader(files, path);
  ConfigLine line;
  Text<kConfigValueRoom> value;
  while (reader.next(line)) {
    if (line.kind != ConfigLine::Kind::entry || line.key.empty()) {
      continue;
    }
    std::size_t wanted = 0;
    if (!entries.wants(line.key, wanted)) {
      continue;
    }
    value.assign(line.value);
    reader.append_rest_of_value(value.sink(), wanted);
    value.cut_to(wanted);
    if (!entries.take(value.view())) {
      return;
    }
  }
}

bool FirstValueOf::wants(std::string_view key, std::size_t& max_length) {
  const std::size_t room = kConfigValueRoom - 1;
  max_length = max_length_ < room ? max_length_ : room;
  return equals_ignoring_case(key, key_);
}

bool FirstValueOf::take(std::string_view value) {
  value_.assign(value);
  found_ = true;
  return false;
}

bool find_config_value(FileService& files, const char* path, std::string_view key, TextSink value,
                       std::size_t max_length) {
  FirstValueOf first(key, value, max_length);
  read_config_entries(files, path, first);
  return first.found();
}

namespace {

/// The bytes of the line being read, as far as they tell how it is written.
struct LineBytes {
  bool well_formed = true;
  bool multi_byte = false;
  bool high_byte = false;

  /// Counts the line numbered `number` into `encoding` and starts the next one.
  void end(int number, ConfigEncoding& encoding) {
    if (well_formed && multi_byte) {
      encoding.first_utf8_line = encoding.utf8_lines++ == 0 ? number : encoding.first_utf8_line;
    } else if (high_byte) {
      encoding.first_cp437_line = encoding.cp437_lines++ == 0 ? number : encoding.first_cp437_line;
    }
    *this = {};
  }
};

}  // namespace

ConfigEncoding read_config_encoding(FileService& files, const char* path) {
  ConfigEncoding encoding;
  const FileHandle file = files.open_read(path);
  if (file == kNoFile) {
    return encoding;
  }
  encoding.opened = true;
  const FilePosition size = files.size(file);
  const FilePosition end = size < kConfigReadLimit ? size : kConfigReadLimit;
  LineBytes line;
  int number = 1;
  char block[TextFileReader::kBlockSize];
  FilePosition position = 0;
  while (position < end) {
    const int count = files.read_at(file, position, block, int(sizeof block));
    if (count <= 0) {
      break;
    }
    const std::string_view bytes(block, std::size_t(count));
    std::size_t i = 0;
    if (position == 0 && starts_with_byte_order_mark(bytes)) {
      encoding.byte_order_mark = true;
      i = kByteOrderMark.size();
    }
    const bool last_block = position + count >= end;
    while (i < bytes.size()) {
      // A character cut by the block's end is read whole with the next block.
      if (!last_block && bytes.size() - i < 4 && static_cast<unsigned char>(bytes[i]) >= 0x80) {
        break;
      }
      if (bytes[i] == '\n') {
        line.end(number++, encoding);
        ++i;
        continue;
      }
      const std::size_t length = utf8_character_length(bytes.substr(i));
      line.high_byte = line.high_byte || static_cast<unsigned char>(bytes[i]) >= 0x80;
      line.well_formed = line.well_formed && length != 0;
      line.multi_byte = line.multi_byte || length > 1;
      i += length != 0 ? length : 1;
    }
    position += FilePosition(i);
  }
  line.end(number, encoding);
  files.close(file);
  return encoding;
}

}  // namespace tav
