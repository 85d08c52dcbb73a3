/*
 * Builds a key's full name: LOGKEY with 3 gives LOGKEY3, DELAY stays DELAY.
 */
#include "monitor/setting_keys.h"

#include "core/format.h"

namespace tav {

void format_key_name(TextSink out, const SettingKey& key, int n) {
  out.assign(key.word);
  if (key.numbering != KeyNumbering::none) {
    append_formatted(out, "%d", n);
  }
}

}  // namespace tav
