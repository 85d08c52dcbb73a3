#include "platform/posix/terminal_host.h"

#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "core/config_file.h"
#include "platform/posix/raw_terminal.h"

namespace tav::posix {
namespace {

/// The size of the terminal `fd`; the redirected screen when `fd` is no terminal.
winsize terminal_size(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) {
    size = winsize{};
    size.ws_col = kRedirectedColumns;
    size.ws_row = kRedirectedRows;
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
    : values_(values),
      input_fd_(input),
      output_fd_(output),
      output_(output),
      screen_(style, output_),
      input_(input),
      config_(files) {
  update_screen_size();
}

TerminalHost::~TerminalHost() {
  finish();
}

bool TerminalHost::enter_raw_mode() {
  if (in_raw_mode_) {
    errno = EBUSY;
    return false;
  }
  output_.flush();
  if (!start_raw_terminal(input_fd_, output_fd_, screen_.style().colour)) {
    return false;
  }
  in_raw_mode_ = true;
  finished_ = false;
  return true;
}

bool TerminalHost::enter_display_mode() {
  if (in_raw_mode_) {
    errno = EBUSY;
    return false;
  }
  output_.flush();
  if (!start_display_terminal(output_fd_, screen_.style().colour)) {
    return false;
  }
  in_raw_mode_ = true;
  finished_ = false;
  return true;
}

bool TerminalHost::guard_against_stalls(void (*end_process)(int status)) {
  if (!in_raw_mode_ || guard_) {
    return false;
  }
  // A refresh takes milliseconds; one that has not ended after this long is stuck.
  constexpr std::int32_t kPatienceMs = 250;
  end_process_ = end_process;
  guard_ = std::make_unique<StalledLoopGuard>(static_cast<Watched&>(*this), calls_, kPatienceMs);
  if (!guard_->started()) {
    guard_.reset();
    return false;
  }
  guard_->waited();  // the loop starts with a refresh, before its first wait
  return true;
}

void TerminalHost::end_stalled_run() {
  give_terminal_back();
  end_process_(0);
}

void TerminalHost::finish() {
  guard_.reset();
  const std::lock_guard<std::mutex> lock(calls_);
  give_terminal_back();
}

void TerminalHost::give_terminal_back() {
  if (!finished_) {
    finished_ = true;
    screen_.leave_below_text();
    if (!in_raw_mode_) {
      screen_.reset_attributes();  // in raw mode the way back resets the colour
    }
  }
  output_.flush();
  if (in_raw_mode_) {
    in_raw_mode_ = false;
    stop_raw_terminal();
  }
}

bool TerminalHost::update_screen_size() {
  const winsize size = terminal_size(output_fd_);
  const bool changed =
      size.ws_col != screen_.style().columns || size.ws_row != screen_.style().rows;
  screen_.set_screen_size(size.ws_col, size.ws_row);
  return changed;
}

void TerminalHost::catch_up_with_terminal() {
  if (take_redraw_request()) {
    screen_.forget_state();
    if (update_screen_size()) {
      // The terminal has re-wrapped or cut what it showed: stale copies of fields
      // (a clock at the start of a row) would stay beside the ones drawn anew.
      screen_.clear_screen();
    }
    redraw_key_due_ = true;
  }
}

TerminalHost::LoopWait::LoopWait(TerminalHost& host) : host_(host), lock_(host.calls_) {
  host_.flush_before_wait();
  if (host_.guard_) {
    host_.guard_->waiting();
  }
}

TerminalHost::LoopWait::~LoopWait() {
  if (host_.guard_) {
    host_.guard_->waited();
  }
}

void TerminalHost::flush_before_wait() {
  if (in_raw_mode_) {
    screen_.park_cursor();
    set_leaving_row(screen_.row_below_text());
  }
  output_.flush();
}

void TerminalHost::host_goto(int column, int row) {
  const std::lock_guard<std::mutex> lock(calls_);
  catch_up_with_terminal();
  screen_.move_to(column, row);
}

void TerminalHost::host_colour(std::uint8_t attribute) {
  const std::lock_guard<std::mutex> lock(calls_);
  catch_up_with_terminal();
  screen_.set_attribute(attribute);
}

void TerminalHost::show_text(std::string_view text) {
  const std::lock_guard<std::mutex> lock(calls_);
  catch_up_with_terminal();
  screen_.text(text);
}

std::uint16_t TerminalHost::host_poll_key() {
  const std::lock_guard<std::mutex> lock(calls_);
  catch_up_with_terminal();
  if (redraw_key_due_) {
    redraw_key_due_ = false;
    return kRedrawKey;
  }
  return input_.poll_byte();
}

std::uint16_t TerminalHost::host_get_key() {
  const LoopWait wait(*this);
  return input_.wait_byte();
}

void TerminalHost::host_pause(std::uint32_t milliseconds) {
  const LoopWait wait(*this);
  sleep_.pause(milliseconds);
}

std::uint32_t TerminalHost::host_wait_key(std::uint32_t milliseconds) {
  const LoopWait wait(*this);
  catch_up_with_terminal();
  const std::int64_t now = monotonic_ns();
  const std::int64_t since = pacing_.since(now);
  const std::int64_t deadline = pacing_.deadline(since, milliseconds);
  if (!redraw_key_due_ && deadline > now) {
    input_.wait_readable(deadline - now, watch_ != nullptr ? watch_->wake_descriptor() : -1);
  }
  // The kernel lets a poll's timeout run over by 0.1 %, and under a flood of early
  // wake-ups (board events, keys) the parts of a millisecond would be lost: the
  // pacing keeps both off the clock.
  return pacing_.ended(since, milliseconds, monotonic_ns());
}

void TerminalHost::host_config_entries(const char* file, ConfigEntries& entries) {
  const std::lock_guard<std::mutex> lock(calls_);
  config_.host_config_entries(file, entries);
}

bool terminal_can_place_cursor(const char* term) {
  return term != nullptr && term[0] != '\0' && std::strcmp(term, "dumb") != 0;
}

void TerminalHost::host_announce(int, const char*) {}

}  // namespace tav::posix
