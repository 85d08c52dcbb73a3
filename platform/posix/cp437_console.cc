#include "platform/posix/cp437_console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/cp437.h"
#include "host/text.h"

namespace tav {
namespace {

bool names_utf8(std::string_view locale) {
  for (std::string_view name : {std::string_view("UTF-8"), std::string_view("UTF8")}) {
    for (std::size_t at = 0; at + name.size() <= locale.size(); ++at) {
      if (equals_ignoring_case(locale.substr(at, name.size()), name)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool locale_is_utf8() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') {
      return names_utf8(value);
    }
  }
  return false;
}

std::string console_bytes(std::string_view cp437, bool utf8) {
  if (!utf8) {
    return std::string(cp437);
  }
  std::string out;
  // Line ends, tabs and the bell are sent as they are: they are meant as controls
  // here, not as glyphs of data.
  for (char c : cp437) {
    if (c == '\n' || c == '\r' || c == '\t' || c == '\a') {
      out.push_back(c);
      continue;
    }
    char glyph[3];
    out.append(glyph, cp437_to_utf8(static_cast<unsigned char>(c), glyph));
  }
  return out;
}

void Cp437Console::write(std::string_view text) {
  const std::string bytes = console_bytes(text, utf8_);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      return;
    }
    done += std::size_t(count);
  }
}

}  // namespace tav
