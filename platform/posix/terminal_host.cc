#include "platform/posix/terminal_host.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "core/config_file.h"

namespace tav {
namespace {

constexpr char kNormalCursorKeys[] = "\x1b[?1l";
constexpr char kResetAttributes[] = "\x1b[0m";
constexpr std::size_t kFlushAt = 8192;
constexpr std::uint16_t kEnter = 13;

/// The signals after which the process ends: the terminal is restored first, then the
/// signal's previous action runs.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGPIPE,
                                  SIGSEGV, SIGBUS,  SIGFPE, SIGILL,  SIGABRT};

/// The one terminal in raw mode, as the signal handlers see it. Everything a handler
/// touches is here and set up before the handlers are installed.
struct RawTerminal {
  int input = -1;
  int output = -1;
  termios saved{};
  termios raw{};
  bool reset_colour = false;
  volatile sig_atomic_t wanted = 0;   ///< between enter_raw_mode and finish
  volatile sig_atomic_t active = 0;   ///< raw settings are in force
  volatile sig_atomic_t resumed = 0;  ///< set on SIGCONT, taken by the host
  struct sigaction previous[sizeof(kEndingSignals) / sizeof(int)] = {};
  struct sigaction previous_stop {};
  struct sigaction previous_continue {};
};
RawTerminal raw_terminal;

void write_all(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return;  // the terminal is gone or stuck; nothing better to do with the bytes
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

// Both run inside signal handlers: only async-signal-safe calls, failures tolerated.
void start_raw_settings() {
  const int saved_errno = errno;
  if (::tcsetattr(raw_terminal.input, TCSANOW, &raw_terminal.raw) == 0) {
    raw_terminal.active = 1;
    write_all(raw_terminal.output, kNormalCursorKeys, sizeof kNormalCursorKeys - 1);
  }
  errno = saved_errno;
}

void stop_raw_settings(int when) {
  const int saved_errno = errno;
  if (raw_terminal.active) {
    raw_terminal.active = 0;
    if (raw_terminal.reset_colour) {
      write_all(raw_terminal.output, kResetAttributes, sizeof kResetAttributes - 1);
    }
    ::tcsetattr(raw_terminal.input, when, &raw_terminal.saved);
  }
  errno = saved_errno;
}

int signal_slot(int signal) {
  for (std::size_t i = 0; i < sizeof(kEndingSignals) / sizeof(int); ++i) {
    if (kEndingSignals[i] == signal) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void on_ending_signal(int signal) {
  stop_raw_settings(TCSANOW);
  // The previous action (the default: end, perhaps with a core) takes over; the signal
  // is blocked while this handler runs and comes again as soon as it returns.
  ::sigaction(signal, &raw_terminal.previous[signal_slot(signal)], nullptr);
  ::raise(signal);
}

void on_stop_signal(int) {
  stop_raw_settings(TCSANOW);
  struct sigaction ours;
  ::sigaction(SIGTSTP, nullptr, &ours);
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  ::sigaction(SIGTSTP, &stop, nullptr);
  sigset_t just_stop;
  sigemptyset(&just_stop);
  sigaddset(&just_stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &just_stop, nullptr);
  ::raise(SIGTSTP);  // stops here until SIGCONT
  ::sigaction(SIGTSTP, &ours, nullptr);
}

void on_continue_signal(int) {
  // Whoever had the terminal meanwhile (the shell) left it in its own settings.
  if (raw_terminal.wanted) {
    start_raw_settings();
    raw_terminal.resumed = 1;
  }
}

void install(int signal, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal, &action, previous);
}

void install_handlers() {
  for (std::size_t i = 0; i < sizeof(kEndingSignals) / sizeof(int); ++i) {
    install(kEndingSignals[i], on_ending_signal, &raw_terminal.previous[i]);
  }
  install(SIGTSTP, on_stop_signal, &raw_terminal.previous_stop);
  install(SIGCONT, on_continue_signal, &raw_terminal.previous_continue);
}

void remove_handlers() {
  for (std::size_t i = 0; i < sizeof(kEndingSignals) / sizeof(int); ++i) {
    ::sigaction(kEndingSignals[i], &raw_terminal.previous[i], nullptr);
  }
  ::sigaction(SIGTSTP, &raw_terminal.previous_stop, nullptr);
  ::sigaction(SIGCONT, &raw_terminal.previous_continue, nullptr);
}

/// `saved` with keys delivered byte by byte as typed: no echo, no line editing, no
/// translation of Enter (CR stays 13), no flow control keys, reads that never wait.
/// ISIG stays, so Ctrl-C, Ctrl-\ and Ctrl-Z still signal.
termios raw_settings(const termios& saved) {
  termios raw = saved;
  raw.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return raw;
}

/// The terminal's size as the kernel knows it; 0 by 0 when it does not (not a terminal).
winsize terminal_size(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) {
    size = winsize{};
  }
  return size;
}

std::int64_t monotonic_ns() {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

TerminalHost::TerminalHost(const HostValues& values, const TerminalStyle& style, FileService& files,
                           int input, int output)
    : values_(values), files_(files), input_(input), output_(output), screen_(style, *this) {
  update_screen_size();
#ifdef __linux__
  // The default slack of 50 us would make every 1 ms pass of the monitor 5 % longer.
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

TerminalHost::~TerminalHost() {
  finish();
}

bool TerminalHost::enter_raw_mode() {
  if (in_raw_mode_ || raw_terminal.wanted) {
    errno = EBUSY;
    return false;
  }
  termios saved;
  if (!::isatty(input_) || ::tcgetattr(input_, &saved) != 0) {
    return false;
  }
  flush();
  raw_terminal.input = input_;
  raw_terminal.output = output_;
  raw_terminal.saved = saved;
  raw_terminal.raw = raw_settings(saved);
  raw_terminal.reset_colour = screen_.style().colour;
  raw_terminal.resumed = 0;
  raw_terminal.wanted = 1;
  install_handlers();
  start_raw_settings();
  if (!raw_terminal.active) {
    const int error = errno;
    raw_terminal.wanted = 0;
    remove_handlers();
    errno = error;
    return false;
  }
  in_raw_mode_ = true;
  finished_ = false;
  return true;
}

void TerminalHost::finish() {
  if (!finished_) {
    finished_ = true;
    screen_.reset_attributes();
  }
  flush();
  if (in_raw_mode_) {
    in_raw_mode_ = false;
    raw_terminal.wanted = 0;
    raw_terminal.reset_colour = false;  // already done above
    stop_raw_settings(TCSADRAIN);
    remove_handlers();
  }
}

void TerminalHost::flush() {
  std::size_t done = 0;
  while (done < output_buffer_.size()) {
    const ssize_t written =
        ::write(output_, output_buffer_.data() + done, output_buffer_.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      pollfd writable{output_, POLLOUT, 0};
      ::poll(&writable, 1, -1);
    } else {
      break;  // the terminal is gone: what was buffered has nowhere to go
    }
  }
  output_buffer_.clear();
}

void TerminalHost::write(std::string_view bytes) {
  output_buffer_.append(bytes);
  if (output_buffer_.size() >= kFlushAt) {
    flush();
  }
}

void TerminalHost::update_screen_size() {
  const winsize size = terminal_size(output_);
  screen_.set_screen_size(size.ws_col, size.ws_row);
}

void TerminalHost::catch_up_after_stop() {
  if (raw_terminal.resumed) {
    raw_terminal.resumed = 0;
    screen_.forget_state();
    update_screen_size();
  }
}

void TerminalHost::host_goto(int column, int row) {
  catch_up_after_stop();
  screen_.move_to(column, row);
}

void TerminalHost::host_colour(std::uint8_t attribute) {
  catch_up_after_stop();
  screen_.set_attribute(attribute);
}

void TerminalHost::show_text(std::string_view text) {
  catch_up_after_stop();
  screen_.text(text);
}

void TerminalHost::read_input(int timeout_ms) {
  if (input_ended_) {
    return;
  }
  pollfd readable{input_, POLLIN, 0};
  const int ready = ::poll(&readable, 1, timeout_ms);
  if (ready <= 0) {
    return;  // nothing yet, or a signal came first
  }
  if (readable.revents & POLLIN) {
    const ssize_t count = ::read(input_, input_buffer_.data(), input_buffer_.size());
    if (count > 0) {
      input_start_ = 0;
      input_end_ = static_cast<std::size_t>(count);
      return;
    }
    // Readable but nothing to read is the end of the input.
    input_ended_ = count == 0 || (errno != EINTR && errno != EAGAIN);
    return;
  }
  input_ended_ = (readable.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

std::uint16_t TerminalHost::take_input_byte() {
  while (input_start_ < input_end_) {
    const unsigned char byte = input_buffer_[input_start_++];
    // A zero byte (Ctrl-Space) would read as "no key" and start an extended code.
    if (byte != 0) {
      return byte;
    }
  }
  return input_ended_ ? kEnter : 0;
}

std::uint16_t TerminalHost::host_poll_key() {
  if (input_start_ == input_end_) {
    read_input(0);
  }
  return take_input_byte();
}

std::uint16_t TerminalHost::host_get_key() {
  flush();
  for (;;) {
    if (input_start_ == input_end_) {
      read_input(-1);
    }
    if (const std::uint16_t key = take_input_byte()) {
      return key;
    }
  }
}

void TerminalHost::host_pause(std::uint32_t milliseconds) {
  flush();
  const std::int64_t length = std::int64_t(milliseconds) * 1'000'000;
  const std::int64_t now = monotonic_ns();
  std::int64_t deadline = pause_deadline_ns_ + length;
  if (pause_deadline_ns_ == 0 || now - deadline > length) {
    deadline = now + length;
  }
  pause_deadline_ns_ = deadline;
  const timespec until{static_cast<time_t>(deadline / 1'000'000'000),
                       static_cast<long>(deadline % 1'000'000'000)};
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

bool TerminalHost::host_config_value(const char* file, const char* key, TextSink value,
                                     std::size_t max_length) {
  return find_config_value(files_, file, key, value, max_length);
}

void TerminalHost::host_announce(int, const char*) {}

}  // namespace tav
