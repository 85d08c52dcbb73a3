#include "platform/posix/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/posix/raw_terminal.h"

namespace tav::posix {
namespace {

constexpr std::uint16_t kEnter = 13;
constexpr unsigned char kEsc = 27;

/// ESC O A to D, the application form of the cursor keys, made ESC [ A to D in the
/// `count` bytes at `bytes`; `escape_before`: the byte before them was Esc.
void normalise_cursor_keys(unsigned char* bytes, std::size_t count, bool escape_before) {
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const bool after_escape = i == 0 ? escape_before : bytes[i - 1] == kEsc;
    if (after_escape && bytes[i] == 'O' && bytes[i + 1] >= 'A' && bytes[i + 1] <= 'D') {
      bytes[i] = '[';
    }
  }
}

}  // namespace

TerminalInput::TerminalInput(int input) : input_(input), from_terminal_(::isatty(input) == 1) {}

std::uint16_t TerminalInput::poll_byte() {
  if (!holds_bytes()) {
    read_input(0);
  }
  return take_byte();
}

std::uint16_t TerminalInput::wait_byte() {
  for (;;) {
    if (!holds_bytes()) {
      read_input(-1);
    }
    if (const std::uint16_t byte = take_byte()) {
      return byte;
    }
  }
}

void TerminalInput::wait_readable(std::int64_t nanoseconds, int also) {
  if (!holds_bytes()) {
    read_input(nanoseconds, also);
  }
}

bool TerminalInput::ending_key_waits() {
  if (start_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  pollfd readable{input_, POLLIN, 0};
  if (!ended_ && end_ < kReadSize && ::poll(&readable, 1, 0) == 1 && (readable.revents & POLLIN)) {
    const ssize_t count = ::read(input_, buffer_.data() + end_, kReadSize - end_);
    if (count > 0) {
      normalise_cursor_keys(buffer_.data() + end_, std::size_t(count), escape_before_);
      end_ += std::size_t(count);
      escape_before_ = buffer_[end_ - 1] == kEsc;
    } else {
      ended_ = count == 0 || (errno != EINTR && errno != EAGAIN);
    }
  }
  for (std::size_t i = start_; i < end_; ++i) {
    if (buffer_[i] == kEnter || (buffer_[i] == kEsc && (i + 1 == end_ || buffer_[i + 1] != '['))) {
      return true;
    }
  }
  return hung_up();
}

void TerminalInput::read_input(std::int64_t timeout_ns, int also) {
  pollfd waits[2] = {{input_, POLLIN, 0}, {also, POLLIN, 0}};
  const pollfd& readable = waits[0];
  const timespec timeout{static_cast<time_t>(timeout_ns / 1'000'000'000),
                         static_cast<long>(timeout_ns % 1'000'000'000)};
  if (ended_) {
    waits[0].fd = -1;  // input that has ended is not watched any more (ppoll skips it)
  }
  // The raw terminal's signals are open only here, so that none is noticed late.
  const int ready = ::ppoll(waits, also >= 0 ? 2 : 1, timeout_ns < 0 ? nullptr : &timeout,
                            raw_terminal_wait_mask());
  if (ready <= 0 || readable.revents == 0) {
    return;  // nothing yet, a signal came first, or only the other descriptor is ready
  }
  if (readable.revents & POLLIN) {
    const ssize_t count = ::read(input_, buffer_.data(), kReadSize);
    if (count > 0) {
      start_ = 0;
      end_ = static_cast<std::size_t>(count);
      take_cut_cursor_key_letter();
      normalise_cursor_keys(buffer_.data(), end_, escape_before_);
      escape_before_ = buffer_[end_ - 1] == kEsc;
      return;
    }
    // Readable but nothing to read is the end of the input.
    ended_ = count == 0 || (errno != EINTR && errno != EAGAIN);
    return;
  }
  ended_ = (readable.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void TerminalInput::take_cut_cursor_key_letter() {
  const bool cut_after_o =
      end_ == kReadSize && buffer_[end_ - 2] == kEsc && buffer_[end_ - 1] == 'O';
  pollfd readable{input_, POLLIN, 0};
  if (cut_after_o && ::poll(&readable, 1, 0) == 1 && (readable.revents & POLLIN) &&
      ::read(input_, &buffer_[end_], 1) == 1) {
    ++end_;
  }
}

std::uint16_t TerminalInput::take_byte() {
  while (start_ < end_) {
    const unsigned char byte = buffer_[start_++];
    // A zero byte (Ctrl-Space) would read as "no key" and start an extended code.
    if (byte != 0) {
      return byte;
    }
  }
  return hung_up() ? kEnter : 0;
}

}  // namespace tav::posix
