#include "core/config_file.h"

#include "core/text_file.h"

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

}  // namespace

bool find_config_value(FileService& files, const char* path, std::string_view key, TextSink value,
                       std::size_t max_length) {
  TextFileReader reader(files, path, kConfigReadLimit);
  if (!reader.is_open()) {
    return false;
  }
  Text<128> piece;
  bool at_line_start = true;
  while (reader.read_line(piece.sink())) {
    const bool starts_line = at_line_start;
    at_line_start = ends_line(piece.view());
    if (!starts_line) {
      continue;  // the tail of a long line is never a key of its own
    }
    const std::string_view line = without_newline(piece.view());
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      continue;  // also comment lines and blank lines, which hold no key here
    }
    const std::string_view name = trim_blanks(line.substr(0, equals));
    if (name.empty() || name.front() == ';' || name.front() == '#' ||
        !equals_ignoring_case(name, key)) {
      continue;
    }
    value.clear();
    std::string_view rest = line.substr(equals + 1);
    while (!rest.empty() && is_blank(rest.front())) {
      rest.remove_prefix(1);
    }
    value.append(rest);
    while (!at_line_start && value.size() < max_length && reader.read_line(piece.sink())) {
      at_line_start = ends_line(piece.view());
      value.append(without_newline(piece.view()));
    }
    value.cut_to(max_length);
    return true;
  }
  return false;
}

}  // namespace tav
