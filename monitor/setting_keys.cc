/*
 * Turns a key and number into a name and back; lookup splits off the trailing digits first, then
 * matches the remaining word against the table.
 */
#include "monitor/setting_keys.h"

#include "core/format.h"
#include "core/number.h"

namespace tav {

void format_key_name(TextSink out, const SettingKey& key, int n) {
  out.assign(key.word);
  if (key.numbering != KeyNumbering::none) {
    append_formatted(out, "%d", n);
  }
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

const SettingKey* find_setting_key(std::string_view name, int& n) {
  const KeyNameParts parts = split_key_name(name);
  n = parts.n;
  for (const SettingKey* key : kSettingKeys) {
    if (equals_ignoring_case(parts.word, key->word)) {
      const bool numbered = key->numbering != KeyNumbering::none;
      // A matching word settles the search: NODEX without a number and LINES3 both give null,
      // though LINES3 still leaves 3 in n.
      return (numbered ? parts.n != 0 : parts.digits.empty()) ? key : nullptr;
    }
  }
  return nullptr;
}

}  // namespace tav
