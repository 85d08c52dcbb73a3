#include "core/config_lookup.h"

#include "core/cp437.h"
#include "core/input_text.h"
#include "core/text_encoding.h"

namespace tav {

bool ConfigLookup::host_config_value(const char* file, const char* key, TextSink value,
                                     std::size_t max_length) {
  FirstValueOf first(key, value, max_length);
  host_config_entries(file, first);
  return first.found();
}

bool ConfigLookup::host_config_text(const char* file, const char* key, TextSink value,
                                    std::size_t max_length) {
  Text<kConfigValueRoom> bytes;
  if (!host_config_value(file, key, bytes.sink(), config_text_bytes(max_length))) {
    return false;
  }
  take_config_text(value, bytes.view(), max_length);
  return true;
}

void FileConfigLookup::host_config_entries(const char* file, ConfigEntries& entries) {
  read_config_entries(files_, file, entries);
}

void take_config_text(TextSink text, std::string_view bytes, std::size_t max_length) {
  std::string_view line = bytes;
  if (line.size() >= config_text_bytes(max_length) || line.size() >= kConfigValueRoom - 1) {
    // The value was cut, maybe within a character: its line is judged without the
    // bytes of a character it may have cut (a UTF-8 character has at most three
    // after its first).
    std::size_t cut = 0;
    while (cut < 3 && cut < line.size() &&
           static_cast<unsigned char>(line[line.size() - 1 - cut]) >= 0x80) {
      ++cut;
    }
    line.remove_suffix(cut);
  }
  text.clear();
  if (encoding_of_text(line) == InputEncoding::utf8) {
    append_utf8_as_cp437(text, bytes);
  } else {
    text.append(bytes);
  }
  text.cut_to(max_length);
}

}  // namespace tav
