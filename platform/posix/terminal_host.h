// The BBS host's services on a POSIX terminal: the screen operations go through the
// terminal output encoder to standard output, keys are the bytes the terminal sends,
// pauses sleep, and the configuration lookup reads files from the configuration
// directory.
//
// Raw mode (platform/posix/raw_terminal.h) is entered only by an explicit call, so
// that a program which only prints and pauses (tavset) uses the same host on a cooked
// terminal. When the terminal may show something else than what was drawn (after a
// resume from Ctrl-Z, or a new size), the host forgets what it knows of the screen,
// takes the new size for where text is cut, and hands out one Ctrl-L, the Unix key
// for "draw everything again", as curses hands out its resize key. The screen is
// cleared only when its size changed, as the terminal then re-wraps its old lines. In
// raw mode the hidden cursor waits at the top left whenever the host waits, so that a
// shrinking window never pushes it off the bottom, which would scroll the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/config_lookup.h"
#include "core/file_service.h"
#include "core/input_text.h"
#include "core/terminal_output.h"
#include "host/host.h"
#include "hosted/wait_pacing.h"
#include "platform/posix/buffered_output.h"
#include "platform/posix/inotify_watch.h"
#include "platform/posix/sleeping_pause.h"
#include "platform/posix/stalled_loop_guard.h"
#include "platform/posix/terminal_input.h"

namespace tav::posix {

/// False when the terminal `term` (the value of TERM) cannot place the cursor, which
/// every field needs: TERM unset or empty (no terminal description to go by) or
/// "dumb".
bool terminal_can_place_cursor(const char* term);

class TerminalHost : public Host, private StalledLoopGuard::Watched {
 public:
  /// Keys come from `input`, the screen goes to `output` (descriptors it does not own);
  /// the settings are read through `files`.
  TerminalHost(const HostValues& values, const TerminalStyle& style, FileService& files,
               int input = 0, int output = 1);
  /// Calls finish().
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  /// Puts the input terminal into raw mode with the cursor hidden. False (with errno)
  /// when input is no terminal, its settings cannot be read or set, or another host is
  /// in raw mode; the host then works on the terminal as it is.
  bool enter_raw_mode();

  /// Lets host_wait_key end when `watch` (null: none) has news it is asked to wake
  /// for; the watch must outlive the host or be unset first.
  void set_change_watch(const InotifyWatch* watch) { watch_ = watch; }

  /// In raw mode: from now on, Enter or Esc ends the run within a moment even while
  /// the loop is stuck between its waits (a read that hangs), through the way back of
  /// finish() and then `end_process` (_exit in a program) with status 0. False when
  /// not in raw mode or no guard could be started.
  bool guard_against_stalls(void (*end_process)(int status));

  /// For input that is no terminal: holds the output terminal as raw mode does (cursor
  /// hidden, every way out handled, the cursor parked between waits), without touching
  /// its settings. False (with errno) when output is no terminal or raw mode is on.
  bool enter_display_mode();

  /// Ends the run: sends the cursor to the start of the row under the lowest text
  /// drawn (the shell's prompt comes there), resets the colour if one was sent, writes what is
  /// buffered and gives the terminal back as it was found. Later calls only write what was buffered
  /// since.
  void finish();

  const HostValues& values() const override { return values_; }
  void host_goto(int column, int row) override;
  void host_colour(std::uint8_t attribute) override;
  /// The next byte from the terminal, 0 when none waits; Enter for ever once the input
  /// has ended; kRedrawKey once the screen wants drawing again.
  std::uint16_t host_poll_key() override;
  /// As host_poll_key, but waits for a byte; writes the buffered output first.
  std::uint16_t host_get_key() override;
  /// Sleeps at least `milliseconds` from the call. Writes the buffered output first.
  void host_pause(std::uint32_t milliseconds) override;
  /// One wait on the terminal, until a byte arrives, a signal comes, the change
  /// watch has news it was asked to wake for, or the time is up. Writes the buffered
  /// output first.
  std::uint32_t host_wait_key(std::uint32_t milliseconds) override;
  /// Reads the entries of the configuration file named `file` (a path, such as the
  /// configuration directory followed by "tavlix.ini"; syntax of core/config_file.h).
  void host_config_entries(const char* file, ConfigEntries& entries) override;
  /// Does nothing: the only place a terminal could show the name is its title, and
  /// not every terminal can give the old title back, so showing it would leave the
  /// terminal changed after the run.
  void host_announce(int kind, const char* text) override;

 protected:
  void show_text(std::string_view text) override;

 private:
  /// Notices that the terminal may show anything by now (see the top of this file).
  void catch_up_with_terminal();
  /// Takes the terminal's present size for where text is cut; true when it changed.
  bool update_screen_size();
  /// Writes what is buffered, in raw mode with the cursor parked first.
  void flush_before_wait();
  /// One wait of the loop: the host's calls held, what is buffered written, the
  /// guard told when it begins and ends.
  class LoopWait {
   public:
    explicit LoopWait(TerminalHost& host);
    ~LoopWait();
    LoopWait(const LoopWait&) = delete;
    LoopWait& operator=(const LoopWait&) = delete;

   private:
    TerminalHost& host_;
    std::lock_guard<std::mutex> lock_;
  };

  /// finish() but for the guard.
  void give_terminal_back();
  bool ending_key_waits() override { return input_.ending_key_waits(); }
  void end_stalled_run() override;

  HostValues values_;
  int input_fd_;
  int output_fd_;
  BufferedOutput output_;
  TerminalOutput screen_;
  TerminalInput input_;
  SleepingPause sleep_;
  bool in_raw_mode_ = false;  ///< raw or display mode: the terminal is held
  bool finished_ = false;
  bool redraw_key_due_ = false;
  WaitPacing pacing_{1'000'000};  ///< on the clock of monotonic_ns
  FileConfigLookup config_;
  const InotifyWatch* watch_ = nullptr;
  /// Held through every call of the host, and by the guard while it acts.
  std::mutex calls_;
  void (*end_process_)(int) = nullptr;
  std::unique_ptr<StalledLoopGuard> guard_;
};

}  // namespace tav::posix
