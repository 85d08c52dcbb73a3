/*
 * Answers settings lookups from the files, converting texts to code page 437 where the file proves
 * to be UTF-8. Paths and other plain values go straight through host_config_value, which the text
 * lookup also uses to fetch its bytes.
 */
#include "core/config_lookup.h"

#include "core/config_file.h"

namespace tav {

bool FileConfigLookup::host_config_value(const char* file, const char* key, TextSink value,
                                         std::size_t max_length) {
  return find_config_value(files_, file, key, value, max_length);
}

bool FileConfigLookup::host_config_text(const char* file, const char* key, TextSink value,
                                        std::size_t max_length) {
  if (!texts_may_be_utf8_) {
    return host_config_value(file, key, value, max_length);
  }
  // Only a change of name triggers a new scan, so reading many texts from one file scans it once.
  if (encoding_file_.view() != file) {
    encoding_file_.assign(file);
    file_encoding_ = read_config_encoding(files_, file).texts();
  }
  if (file_encoding_ != InputEncoding::utf8) {
    return host_config_value(file, key, value, max_length);
  }
  // A character of code page 437 takes at most three bytes in UTF-8.
  Text<kPathRoom * 3> bytes;
  if (!host_config_value(file, key, bytes.sink(), max_length * 3)) {
    return false;
  }
  // Cleared only after a hit, so a miss leaves the caller's text alone. The cut follows the
  // conversion, when one byte is one character.
  value.clear();
  append_as_cp437(value, bytes.view(), InputEncoding::utf8);
  value.cut_to(max_length);
  return true;
}

}  // namespace tav
