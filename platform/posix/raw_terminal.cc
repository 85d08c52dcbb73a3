#include "platform/posix/raw_terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace tav::posix {
namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kResetAttributes = "\x1b[0m";

/// The signals whose default action ends the process, besides the real-time ones.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
/// The signals whose default action stops the process (SIGSTOP cannot be caught).
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

/// Everything the handlers touch, set up before they are installed.
struct TerminalState {
  int input = -1;
  int output = -1;
  termios found{};
  termios raw{};
  bool colour = false;
  bool settings_taken = false;  ///< false: only the output side is held (no raw mode)
  sigset_t found_mask{};
  sigset_t wait_mask{};
  struct sigaction previous[NSIG] = {};
  bool installed[NSIG] = {};
  volatile sig_atomic_t started = 0;           ///< between start and stop
  volatile sig_atomic_t redraw_requested = 0;  ///< set by a resume or a new size
  volatile sig_atomic_t leaving_row = 0;       ///< see set_leaving_row
};
TerminalState terminal;

// The functions below run inside signal handlers too: only async-signal-safe calls,
// errno kept, failures tolerated.

void write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(terminal.output, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return;  // the terminal is gone or stuck; nothing better to do with the bytes
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void take_terminal() {
  const int saved_errno = errno;
  // From the background this would change the settings under the job that has the
  // terminal; the next read stops this process until it is in the foreground again.
  // (A terminal that is not the controlling one has no foreground to ask about.)
  const pid_t foreground = ::tcgetpgrp(terminal.settings_taken ? terminal.input : terminal.output);
  if ((foreground == -1 || foreground == ::getpgrp()) &&
      (!terminal.settings_taken || ::tcsetattr(terminal.input, TCSANOW, &terminal.raw) == 0)) {
    write_all(kHideCursor);
  }
  errno = saved_errno;
}

/// Sends the cursor to the start of the leaving row, if one is set.
void go_to_leaving_row() {
  int row = terminal.leaving_row;
  if (row <= 0) {
    return;
  }
  char sequence[16] = {'\x1b', '['};
  char digits[8];
  std::size_t count = 0;
  for (; row > 0 && count < sizeof digits; row /= 10) {
    digits[count++] = char('0' + row % 10);
  }
  std::size_t length = 2;
  while (count > 0) {
    sequence[length++] = digits[--count];
  }
  sequence[length++] = ';';
  sequence[length++] = '1';
  sequence[length++] = 'H';
  write_all(std::string_view(sequence, length));
}

/// `cursor_to_leaving_row`: for the ways out the program did not choose (a signal, a
/// stop), which find the cursor wherever it waited.
void give_terminal_back(bool cursor_to_leaving_row) {
  const int saved_errno = errno;
  if (cursor_to_leaving_row) {
    go_to_leaving_row();
  }
  if (terminal.colour) {
    write_all(kResetAttributes);
  }
  write_all(kShowCursor);
  if (terminal.settings_taken) {
    ::tcsetattr(terminal.input, TCSANOW, &terminal.found);
  }
  errno = saved_errno;
}

void on_ending_signal(int signal) {
  give_terminal_back(true);
  // The default action takes over: the signal is blocked while this handler runs and
  // comes again, to end the process, as soon as it returns.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(signal, &default_action, nullptr);
  ::raise(signal);
}

void on_stop_signal(int signal) {
  give_terminal_back(true);
  struct sigaction ours;
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(signal, &default_action, &ours);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal);
  ::sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  ::raise(signal);  // stops here until SIGCONT; at once when the stop is refused
  ::sigprocmask(SIG_BLOCK, &just_this, nullptr);
  ::sigaction(signal, &ours, nullptr);
  take_terminal();
  terminal.redraw_requested = 1;
}

void on_continue_signal(int) {
  // Whoever had the terminal meanwhile left it in their own settings.
  take_terminal();
  terminal.redraw_requested = 1;
}

void on_size_signal(int) {
  terminal.redraw_requested = 1;
}

/// Installs `handler` for `signal`; with `keep_ignored`, a signal ignored so far stays
/// ignored. While a handler runs the stop signals wait, so that the terminal's settings
/// can be given back from the background (a blocked SIGTTOU lets them be set).
void install(int signal, void (*handler)(int), bool keep_ignored) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int stop : kStopSignals) {
    sigaddset(&action.sa_mask, stop);
  }
  action.sa_flags = SA_RESTART;
  struct sigaction previous;
  if (::sigaction(signal, nullptr, &previous) != 0 ||
      (keep_ignored && previous.sa_handler == SIG_IGN)) {
    return;
  }
  terminal.previous[signal] = previous;
  terminal.installed[signal] = ::sigaction(signal, &action, nullptr) == 0;
}

void install_handlers() {
  for (int signal : kEndingSignals) {
    install(signal, on_ending_signal, true);
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    install(signal, on_ending_signal, true);
  }
  for (int signal : kStopSignals) {
    install(signal, on_stop_signal, true);
  }
  // These change nothing of the process's fate, so they are taken even when ignored.
  install(SIGCONT, on_continue_signal, false);
  install(SIGWINCH, on_size_signal, false);
}

void remove_handlers() {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (terminal.installed[signal]) {
      ::sigaction(signal, &terminal.previous[signal], nullptr);
      terminal.installed[signal] = false;
    }
  }
}

/// `found` with keys delivered byte by byte as typed: no echo, no line editing, no
/// translation of Enter (CR stays 13), no flow control keys, reads that never wait.
/// ISIG stays, so Ctrl-C, Ctrl-\ and Ctrl-Z still signal.
termios raw_settings(const termios& found) {
  termios raw = found;
  raw.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return raw;
}

/// Holds the output side from now on: the resume and size signals waited for, the
/// handlers installed, the cursor hidden.
void take_output(int output, bool colour) {
  terminal.output = output;
  terminal.colour = colour;
  terminal.redraw_requested = 0;
  terminal.leaving_row = 0;

  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGCONT);
  sigaddset(&held, SIGWINCH);
  ::sigprocmask(SIG_BLOCK, &held, &terminal.found_mask);
  terminal.wait_mask = terminal.found_mask;
  sigdelset(&terminal.wait_mask, SIGCONT);
  sigdelset(&terminal.wait_mask, SIGWINCH);

  terminal.started = 1;
  install_handlers();
  write_all(kHideCursor);
}

}  // namespace

bool start_raw_terminal(int input, int output, bool colour) {
  if (terminal.started) {
    errno = EBUSY;
    return false;
  }
  termios found;
  if (!::isatty(input) || ::tcgetattr(input, &found) != 0) {
    return false;
  }
  const termios raw = raw_settings(found);
  if (::tcsetattr(input, TCSANOW, &raw) != 0) {
    return false;
  }
  terminal.input = input;
  terminal.found = found;
  terminal.raw = raw;
  terminal.settings_taken = true;
  take_output(output, colour);
  return true;
}

bool start_display_terminal(int output, bool colour) {
  if (terminal.started) {
    errno = EBUSY;
    return false;
  }
  if (!::isatty(output)) {
    return false;
  }
  terminal.input = -1;
  terminal.settings_taken = false;
  take_output(output, colour);
  return true;
}

void stop_raw_terminal() {
  if (!terminal.started) {
    return;
  }
  // The handlers stay until the terminal is back, so that a signal on the way cannot
  // leave it raw.
  give_terminal_back(false);
  terminal.started = 0;
  remove_handlers();
  ::sigprocmask(SIG_SETMASK, &terminal.found_mask, nullptr);
}

void set_leaving_row(int row) {
  terminal.leaving_row = row;
}

bool take_redraw_request() {
  if (!terminal.redraw_requested) {
    return false;
  }
  terminal.redraw_requested = 0;
  return true;
}

const sigset_t* raw_terminal_wait_mask() {
  return terminal.started ? &terminal.wait_mask : nullptr;
}

}  // namespace tav::posix
