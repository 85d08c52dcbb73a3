/*
 * Turns message text into bytes for standard output and standard error. The constructor settles a
 * character set for each descriptor, as one may be a terminal while the other is a file; each
 * write then encodes its whole text in memory and sends it straight to the descriptor, so nothing
 * is held between calls.
 */
#include "platform/posix/standard_streams.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "outside/string_writer.h"
#include "platform/posix/command_line.h"

namespace tav::posix {
namespace {

void write_all(int output, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::write(output, bytes.data() + done, bytes.size() - done);
    // A signal that came before any byte was written is no failure: the same rest is tried again.
    if (count < 0 && errno == EINTR) {
      continue;
    }
    // Zero ends the loop too, as it would otherwise spin without progress.
    if (count <= 0) {
      return;
    }
    done += std::size_t(count);
  }
}

void write_cp437(int output, Charset charset, std::string_view text) {
  StringWriter bytes;
  TerminalStyle style;
  style.charset = charset;
  style.colour = false;
  style.controls = TextControls::for_layout;
  TerminalOutput(style, bytes).text(text);
  write_all(output, bytes.text);
}

bool utf8_locale() {
  return charset_of_codeset(HostEnvironment::current().codeset) == Charset::utf8;
}

}  // namespace

Charset message_charset(int output) {
  if (utf8_locale()) {
    return Charset::utf8;
  }
  return ::isatty(output) ? Charset::ascii : Charset::cp437;
}

InputEncoding locale_encoding() {
  return utf8_locale() ? InputEncoding::utf8 : InputEncoding::cp437;
}

StandardStreams::StandardStreams()
    : output_charset_(message_charset(STDOUT_FILENO)),
      error_charset_(message_charset(STDERR_FILENO)) {}

void StandardStreams::write_output(std::string_view text) {
  write_cp437(STDOUT_FILENO, output_charset_, text);
}

void StandardStreams::write_error(std::string_view text) {
  write_cp437(STDERR_FILENO, error_charset_, text);
}

}  // namespace tav::posix
