// The BBS host's services on a POSIX terminal: the screen operations go through the
// terminal output encoder to standard output, keys are the bytes the terminal sends,
// pauses sleep on the monotonic clock, and the configuration lookup reads files from
// the configuration directory.
//
// Raw mode (keys one by one, no echo, Ctrl-C still a signal) is entered only by an
// explicit call, so that a program which only prints and pauses (tavset) uses the same
// host on a cooked terminal. Once entered, the terminal's settings are restored on
// every way out: finish(), Ctrl-C, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE and the crash
// signals; Ctrl-Z restores them before the process stops and SIGCONT enters raw mode
// again, after which the cursor and colour are sent anew. The screen is never cleared.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/file_service.h"
#include "core/terminal_output.h"
#include "host/host.h"

namespace tav {

class TerminalHost : public Host, private ByteWriter {
 public:
  /// Keys come from `input`, the screen goes to `output` (descriptors it does not own).
  TerminalHost(const HostValues& values, const TerminalStyle& style, FileService& files,
               int input = 0, int output = 1);
  /// Calls finish().
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  /// Puts the input terminal into raw mode, saving its settings, and sets normal
  /// cursor-key mode so cursor keys arrive as ESC [ A. False (with errno) when input
  /// is no terminal, its settings cannot be read or set, or another host is in raw
  /// mode; the host then works on the terminal as it is.
  bool enter_raw_mode();

  /// Ends the run: resets the colour if one was sent, writes what is buffered and
  /// restores the terminal's settings. Later calls only write what was buffered since.
  void finish();

  const HostValues& values() const override { return values_; }
  void host_goto(int column, int row) override;
  void host_colour(std::uint8_t attribute) override;
  /// The next byte from the terminal, 0 when none waits. When input has ended (the
  /// terminal hung up, a pipe reached its end) every call gives Enter (13), so that a
  /// program waiting for Enter or Esc ends.
  std::uint16_t host_poll_key() override;
  /// As host_poll_key, but waits for a byte; writes the buffered output first.
  std::uint16_t host_get_key() override;
  /// Sleeps to a deadline that advances by `milliseconds` from the last one, so that
  /// the caller's own work between pauses does not add up; a caller more than one
  /// pause behind starts afresh from now. Writes the buffered output first.
  void host_pause(std::uint32_t milliseconds) override;
  /// Looks `key` up in the configuration file named `file` (a path, such as the
  /// configuration directory followed by "tavlix.ini"; syntax of core/config_file.h).
  bool host_config_value(const char* file, const char* key, TextSink value,
                         std::size_t max_length) override;
  /// Does nothing: the only place a terminal could show the name is its title, and
  /// not every terminal can give the old title back, so showing it would leave the
  /// terminal changed after the run.
  void host_announce(int kind, const char* text) override;

 protected:
  void show_text(std::string_view text) override;

 private:
  /// Writes the buffered output.
  void flush();
  void write(std::string_view bytes) override;
  /// Notices a resumption after a stop: the terminal may show anything by now.
  void catch_up_after_stop();
  /// Takes the terminal's present size for where text is cut.
  void update_screen_size();
  /// Reads what the terminal has sent, waiting up to `timeout_ms` (-1: no limit).
  void read_input(int timeout_ms);
  /// The next waiting byte, 0 when none.
  std::uint16_t take_input_byte();

  HostValues values_;
  FileService& files_;
  int input_;
  int output_;
  TerminalOutput screen_;
  std::string output_buffer_;
  std::array<unsigned char, 64> input_buffer_{};
  std::size_t input_start_ = 0;
  std::size_t input_end_ = 0;
  bool input_ended_ = false;
  bool in_raw_mode_ = false;
  bool finished_ = false;
  std::int64_t pause_deadline_ns_ = 0;  ///< 0: no pause yet
};

}  // namespace tav
