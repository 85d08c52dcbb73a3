/*
 * Gathers bytes until at least 8192 are kept, then writes them in a loop that copes with short
 * writes, signals and a full non-blocking descriptor.
 */
#include "platform/posix/buffered_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace tav::posix {
namespace {

constexpr std::size_t kFlushAt = 8192;

}  // namespace

void BufferedOutput::write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kFlushAt) {
    flush();
  }
}

void BufferedOutput::flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t written = ::write(output_, buffer_.data() + done, buffer_.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      // Without this wait the loop would spin; the result of poll is not needed, since the write
      // is simply tried again.
      pollfd writable{output_, POLLOUT, 0};
      ::poll(&writable, 1, -1);
    } else {
      break;  // the terminal is gone: what was kept has nowhere to go
    }
  }
  buffer_.clear();
}

}  // namespace tav::posix
