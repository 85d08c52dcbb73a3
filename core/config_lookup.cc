#include "core/config_lookup.h"

#include "core/config_file.h"
#include "core/text_encoding.h"

namespace tav {

bool FileConfigLookup::host_config_value(const char* file, const char* key, TextSink value,
                                         std::size_t max_length) {
  return find_config_value(files_, file, key, value, max_length);
}

bool ConfigLookup::text_as_written(const char* file, const char* key, TextSink value,
                                   std::size_t max_length) {
  // A character of code page 437 takes at most three bytes in UTF-8.
  Text<kPathRoom * 3> bytes;
  const std::size_t wanted = max_length * 3;
  if (!host_config_value(file, key, bytes.sink(), wanted)) {
    return false;
  }
  std::string_view line = bytes.view();
  if (line.size() >= wanted || line.size() >= bytes.capacity) {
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
  value.clear();
  append_as_cp437(value, bytes.view(), encoding_of_text(line));
  value.cut_to(max_length);
  return true;
}

}  // namespace tav
