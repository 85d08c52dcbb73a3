#include "web/notify/notify_log.h"

#include <cstdio>

namespace tav::notify {

void StderrLog::line(const std::string& text) {
  const std::string whole = "tavweb: " + text + "\n";
  std::lock_guard<std::mutex> lock(mutex_);
  std::fwrite(whole.data(), 1, whole.size(), stderr);
  std::fflush(stderr);
}

std::string log_safe(std::string_view text, std::size_t most) {
  std::string safe;
  for (const char c : text.substr(0, most)) {
    safe += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  }
  return safe;
}

}  // namespace tav::notify
