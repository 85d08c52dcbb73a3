/*
 * Sends drawing either to the BIOS screen or to an ANSI stream, as one test of standard output at
 * construction decides. The stream writes its bytes back through this object's write into a small
 * buffer. The key, pause and wait calls flush that buffer first, so that a caller sees the output
 * before the program stops for input or time. Pauses add up in one counter, which the next wait
 * reports and clears.
 */
#include "platform/dos/dos_host.h"

#include "core/config_file.h"
#include "platform/dos/break_request.h"
#include "platform/dos/dos_pause.h"
#include "platform/dos/standard_streams.h"

namespace tav::dos {
namespace {

/// The most milliseconds of pauses counted between two waits (some 24 days).
constexpr std::uint32_t kLongestWait = 0x7fffffff;
constexpr std::uint16_t kEnter = 13;
constexpr std::uint16_t kCtrlC = 3;

}  // namespace

DosHost::DosHost(const HostValues& values, TextControls controls, FileService& files)
    : values_(values),
      controls_(controls),
      files_(files),
      to_console_(standard_output_is_console()),
      from_console_(standard_input_is_console()),
      stream_(redirected_style(controls), *this) {}

void DosHost::hide_cursor() {
  if (to_console_) {
    screen_.hide_cursor();
  }
}

void DosHost::finish() {
  if (to_console_) {
    screen_.leave_below_fields();
    screen_.restore_cursor();
  } else {
    stream_.leave_below_text();
    stream_.reset_attributes();
    // Must come last, because the two calls above still put their bytes into the buffer.
    flush();
  }
}

void DosHost::host_goto(int column, int row) {
  if (to_console_) {
    screen_.move_to(column, row);
  } else {
    stream_.move_to(column, row);
  }
}

void DosHost::host_colour(std::uint8_t attribute) {
  if (to_console_) {
    screen_.set_attribute(attribute);
  } else {
    stream_.set_attribute(attribute);
  }
}

void DosHost::show_text(std::string_view text) {
  if (to_console_) {
    screen_.text(text, controls_);
  } else {
    stream_.text(text);
  }
}

std::uint16_t DosHost::local_key() {
  if (!bios_key_waiting()) {
    return 0;
  }
  const BiosKey key = bios_read_key();
  // The BIOS gives Ctrl-Break as the word 0000h.
  if (key.code == kCtrlC || (key.code == 0 && !key.extended)) {
    return kEnter;
  }
  return offered_to_handler(key.code, key.extended);
}

std::uint16_t DosHost::next_key() {
  if (break_requested()) {
    return kEnter;
  }
  if (!from_console_) {
    const std::uint16_t code = input_.poll();
    // A 0 before the end of the input means only that no byte is there yet, so the keyboard is not
    // asked until the input has ended.
    if (code != 0 || !input_.ended()) {
      return code;
    }
  }
  return local_key();
}

std::uint16_t DosHost::host_poll_key() {
  flush();
  return next_key();
}

std::uint16_t DosHost::host_get_key() {
  flush();
  for (;;) {
    const std::uint16_t code = next_key();
    // A low byte of 0 is no key or an extended one. F1, as 3B00h, is dropped here and the loop
    // waits on.
    if ((code & 0xff) != 0) {
      return code;
    }
    wait_milliseconds(1);
  }
}

void DosHost::host_pause(std::uint32_t milliseconds) {
  flush();
  wait_milliseconds(milliseconds);
  // Held to kLongestWait, so that the sum cannot wrap.
  paused_ = milliseconds < kLongestWait - paused_ ? paused_ + milliseconds : kLongestWait;
}

std::uint32_t DosHost::host_wait_key(std::uint32_t milliseconds) {
  flush();
  wait_milliseconds(1);
  // With 200 ms paused, a request for 1000 gives 201. A request for 50 gives 50, and the other 150
  // are forgotten.
  const std::uint32_t passed = paused_ < milliseconds ? paused_ + 1 : milliseconds;
  paused_ = 0;
  return passed;
}

void DosHost::host_config_entries(const char* file, ConfigEntries& entries) {
  read_config_entries(files_, file, entries);
}

void DosHost::host_announce(int, const char*) {}

void DosHost::write(std::string_view bytes) {
  for (char byte : bytes) {
    // Emptied before the store, so the index stays within 0 to 255.
    if (buffered_ == sizeof output_) {
      flush();
    }
    output_[buffered_++] = byte;
  }
}

void DosHost::flush() {
  if (buffered_ > 0) {
    write_standard_output({output_, buffered_});  // each LF as CR LF
    buffered_ = 0;
  }
}

}  // namespace tav::dos
