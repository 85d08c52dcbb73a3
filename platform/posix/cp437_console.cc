/*
 * Chooses a character set from the locale and the kind of output, and encodes code page 437 texts
 * for it. Cp437Console::write has TerminalOutput encode into memory first, then sends the finished
 * bytes in one loop.
 */
#include "platform/posix/cp437_console.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/host_options.h"

namespace tav::posix {
namespace {

class CollectedBytes : public ByteWriter {
 public:
  void write(std::string_view bytes) override { collected.append(bytes); }
  std::string collected;
};

void write_all(int output, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::write(output, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    // An error other than an interruption, or a count of zero, drops the rest silently.
    if (count <= 0) {
      return;
    }
    done += std::size_t(count);
  }
}

bool utf8_locale() {
  return charset_of_codeset(HostEnvironment::current().codeset) == Charset::utf8;
}

}  // namespace

Charset message_charset(int output) {
  if (utf8_locale()) {
    return Charset::utf8;
  }
  // Without a UTF-8 locale a terminal gets ASCII, while a file or pipe gets code page 437.
  return ::isatty(output) ? Charset::ascii : Charset::cp437;
}

InputEncoding locale_encoding() {
  return utf8_locale() ? InputEncoding::utf8 : InputEncoding::cp437;
}

std::string cp437_for_message(std::string_view text, InputEncoding encoding) {
  std::string shown;
  std::size_t used = 0;
  // next_cp437 reports in `used` how many bytes it took, and that many are dropped before the next
  // character.
  for (; !text.empty(); text.remove_prefix(used)) {
    shown += shown_in_message(next_cp437(text, encoding, used));
  }
  return shown;
}

void Cp437Console::write(std::string_view text) {
  CollectedBytes bytes;
  TerminalStyle style;
  style.charset = charset_;
  style.colour = false;
  style.controls = TextControls::for_layout;
  TerminalOutput(style, bytes).text(text);
  write_all(output_, bytes.collected);
}

}  // namespace tav::posix
