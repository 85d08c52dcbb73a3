#include "monitor/setting_keys.h"

#include <iterator>  // std::size

#include "core/format.h"
#include "core/number.h"

namespace tav {

void format_key_name(TextSink out, const SettingKey& key, int n) {
  out.assign(key.word);
  if (key.numbering != KeyNumbering::none) {
    append_formatted(out, "%d", n);
  }
}

int setting_key_index(const SettingKey& key) {
  for (std::size_t i = 0; i < std::size(kSettingKeys); ++i) {
    if (kSettingKeys[i] == &key) {
      return int(i);
    }
  }
  return -1;
}

KeyNameParts split_key_name(std::string_view name) {
  std::size_t word_end = name.size();
  while (word_end > 0 && name[word_end - 1] >= '0' && name[word_end - 1] <= '9') {
    --word_end;
  }
  KeyNameParts parts{name.substr(0, word_end), name.substr(word_end)};
  // "%d" writes no leading zero, so NODEX01 is never a key's name.
  if (!parts.digits.empty() && parts.digits.size() <= 5 && parts.digits[0] != '0') {
    parts.n = int(read_leading_decimal(parts.digits).magnitude);
  }
  return parts;
}

int find_setting_key(std::string_view name, int& n) {
  const KeyNameParts parts = split_key_name(name);
  n = parts.n;
  for (std::size_t i = 0; i < std::size(kSettingKeys); ++i) {
    const SettingKey& key = *kSettingKeys[i];
    if (equals_ignoring_case(parts.word, key.word)) {
      const bool numbered = key.numbering != KeyNumbering::none;
      return (numbered ? parts.n != 0 : parts.digits.empty()) ? int(i) : -1;
    }
  }
  return -1;
}

}  // namespace tav
