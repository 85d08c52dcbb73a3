/*
 * Serves the monitor's drawing, key and waiting calls, choosing separately for output and input
 * between a real console and a redirected handle. Drawing goes straight to screen_ on a console;
 * otherwise stream_ turns it into bytes that come back through write() and gather in buffered_
 * until a flush. The polling, waiting and pausing calls flush first, so that a reader at the other
 * end sees the board before the program goes idle. A changed window size is remembered in
 * redraw_key_due_, which ends a timed wait and is handed out by the next poll.
 */
#include "platform/windows/console_host.h"

#include <windows.h>

#include "core/config_file.h"
#include "monitor/keys.h"
#include "platform/windows/console_keys.h"
#include "platform/windows/standard_streams.h"
#include "platform/windows/windows_clock.h"

namespace tav::windows {
namespace {

/// How often a wait on redirected input looks for a byte.
constexpr DWORD kRedirectedPollMs = 50;

}  // namespace

// Members are initialised in the order the class declares them, so the two handles must stay
// declared ahead of the flags, screen_ and redirected_, which are built from them.
ConsoleHost::ConsoleHost(const HostValues& values, TextControls controls, FileService& files)
    : values_(values),
      controls_(controls),
      files_(files),
      input_(::GetStdHandle(STD_INPUT_HANDLE)),
      output_(::GetStdHandle(STD_OUTPUT_HANDLE)),
      to_console_(is_console(output_)),
      from_console_(is_console(input_)),
      screen_(output_),
      stream_(redirected_style(controls), *this),
      redirected_(input_) {}

void ConsoleHost::finish() {
  if (to_console_) {
    screen_.leave_below_fields();
  } else {
    stream_.leave_below_text();
    stream_.reset_attributes();
    flush();
  }
}

void ConsoleHost::catch_up_with_console() {
  if (to_console_ && screen_.update_size()) {
    screen_.clear();
    redraw_key_due_ = true;
  }
}

void ConsoleHost::host_goto(int column, int row) {
  if (to_console_) {
    screen_.move_to(column, row);
  } else {
    stream_.move_to(column, row);
  }
}

void ConsoleHost::host_colour(std::uint8_t attribute) {
  if (to_console_) {
    screen_.set_attribute(attribute);
  } else {
    stream_.set_attribute(attribute);
  }
}

void ConsoleHost::show_text(std::string_view text) {
  if (to_console_) {
    screen_.text(text, controls_);
  } else {
    stream_.text(text);
  }
}

// Only peeks at a key and leaves it queued, so console_key can read it without blocking and a wait
// can end on it without losing it. A failed peek counts as no key.
bool ConsoleHost::key_waits() {
  for (;;) {
    INPUT_RECORD record{};
    DWORD count = 0;
    if (!::PeekConsoleInputW(input_, &record, 1, &count) || count == 0) {
      return false;
    }
    if (record.EventType == KEY_EVENT && host_key_of(record.Event.KeyEvent).code != 0) {
      return true;
    }
    // A key release, a mouse or focus event: out of the way. A new window size is
    // looked at by every wait anyway.
    ::ReadConsoleInputW(input_, &record, 1, &count);
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      catch_up_with_console();
    }
  }
}

std::uint16_t ConsoleHost::console_key() {
  if (!key_waits()) {
    return 0;
  }
  INPUT_RECORD record{};
  DWORD count = 0;
  ::ReadConsoleInputW(input_, &record, 1, &count);
  const ConsoleKey key = host_key_of(record.Event.KeyEvent);
  return offered_to_handler(key.code, key.extended);
}

std::uint16_t ConsoleHost::host_poll_key() {
  flush();
  catch_up_with_console();
  // The redraw goes out ahead of any queued key, and once only: the flag is cleared before the
  // return.
  if (redraw_key_due_) {
    redraw_key_due_ = false;
    return kRedrawKey;
  }
  return from_console_ ? console_key() : redirected_.poll();
}

std::uint16_t ConsoleHost::host_get_key() {
  flush();
  if (!from_console_) {
    return redirected_.wait();
  }
  for (;;) {
    const std::uint16_t code = console_key();
    // An extended key has a low byte of 0, so it is dropped here even when the handler left it;
    // this call returns characters only.
    if ((code & 0xff) != 0) {
      return code;
    }
    if (!key_waits()) {
      ::WaitForSingleObject(input_, INFINITE);
    }
  }
}

void ConsoleHost::host_pause(std::uint32_t milliseconds) {
  flush();
  ::Sleep(milliseconds);
}

std::uint32_t ConsoleHost::host_wait_key(std::uint32_t milliseconds) {
  flush();
  catch_up_with_console();
  const std::int64_t now = std::int64_t(monotonic_milliseconds());
  const std::int64_t since = pacing_.since(now);
  const std::int64_t deadline = pacing_.deadline(since, milliseconds);
  // A redraw that is already due skips the loop, so the caller gets to poll for it at once.
  for (std::int64_t at = now; !redraw_key_due_ && at < deadline;
       at = std::int64_t(monotonic_milliseconds())) {
    const DWORD left = DWORD(deadline - at);
    const HANDLE news = watch_ != nullptr ? watch_->wake_handle() : nullptr;
    if (!from_console_) {
      if (redirected_.key_waits()) {
        break;
      }
      // A redirected handle is polled rather than waited on: with 120 ms left, the slices are at
      // most 50, 50 and 20 ms.
      const DWORD slice = left < kRedirectedPollMs ? left : kRedirectedPollMs;
      if (news == nullptr) {
        ::Sleep(slice);
      } else if (::WaitForSingleObject(news, slice) == WAIT_OBJECT_0) {
        break;
      }
      continue;
    }
    if (key_waits()) {
      break;
    }
    const HANDLE handles[] = {input_, news};
    // The input stands first in the array, so only an input event gives WAIT_OBJECT_0. Such an
    // event may be no key at all, so the loop goes round and lets key_waits sort it out.
    if (::WaitForMultipleObjects(news != nullptr ? 2 : 1, handles, FALSE, left) != WAIT_OBJECT_0) {
      break;  // the time is up, or news came
    }
    catch_up_with_console();
  }
  return pacing_.ended(since, milliseconds, std::int64_t(monotonic_milliseconds()));
}

void ConsoleHost::host_config_entries(const char* file, ConfigEntries& entries) {
  read_config_entries(files_, file, entries);
}

void ConsoleHost::host_announce(int, const char*) {}

void ConsoleHost::write(std::string_view bytes) {
  buffered_ += bytes;
}

void ConsoleHost::flush() {
  if (!buffered_.empty()) {
    write_text_bytes(output_, buffered_);  // each LF as CR LF
    buffered_.clear();
  }
}

}  // namespace tav::windows
