#include "web/notify/notify_log.h"

#include <algorithm>
#include <cstdio>

#include "core/input_text.h"

namespace tav::notify {

void StderrLog::line(const std::string& text) {
  const std::string whole = "tavweb: " + text + "\n";
  std::lock_guard<std::mutex> lock(mutex_);
  std::fwrite(whole.data(), 1, whole.size(), stderr);
  std::fflush(stderr);
}

std::string log_safe(std::string_view text, std::size_t most) {
  std::string safe;
  while (!text.empty()) {
    const std::size_t length = std::max<std::size_t>(utf8_character_length(text), 1);
    if (safe.size() + length > most) {
      break;
    }
    const std::uint32_t code = utf8_code_point(text);
    // A stray byte above 127 may be a C1 control to an 8-bit terminal, and U+0080 to
    // U+009F are to some UTF-8 ones: neither may start an escape sequence there.
    const bool shown = code >= 0x20 && code != 0x7F && (code < 0x80 || code > 0x9F);
    if (shown) {
      safe.append(text.substr(0, length));
    } else {
      safe += kUnknownCharacter;
    }
    text.remove_prefix(length);
  }
  return safe;
}

}  // namespace tav::notify
