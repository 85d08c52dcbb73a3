// The BBS host's services for a Windows console program that runs in its place
// (tavlix.exe, tavset.exe). When standard output is a console, the screen is drawn
// into its cells with the PC attributes (console_screen.h); otherwise (a file, a pipe,
// a caller's line through a redirecting BBS) it goes there as the same code page 437
// ANSI stream that TAVLIX.COM writes, for an 80 by 25 screen. Keys come from the
// console's input events, an extended key offered first to the installed kind-6
// handler, as the BBS host does; from a redirected standard input they are its bytes.
// When the console window changes size the host blanks it and hands out one Ctrl-L,
// the monitor's key for "draw every field again". The configuration lookup reads the file it is
// given (the monitor names it in config_dir).
#pragma once

#include <cstdint>
#include <string>

#include "core/file_service.h"
#include "core/terminal_output.h"
#include "host/host.h"
#include "hosted/wait_pacing.h"
#include "platform/windows/change_notification.h"
#include "platform/windows/console_screen.h"
#include "platform/windows/redirected_input.h"

namespace tav::windows {

class ConsoleHost : public Host, private ByteWriter {
 public:
  /// `controls` says what the control bytes of a text do (TextControls::for_layout for a
  /// program's own messages).
  ConsoleHost(const HostValues& values, TextControls controls, FileService& files);
  ConsoleHost(const ConsoleHost&) = delete;
  ConsoleHost& operator=(const ConsoleHost&) = delete;

  /// Lets host_wait_key end when `watch` (null: none) has news it is asked to wake
  /// for; the watch must outlive the host or be unset first.
  void set_change_watch(const ChangeNotification* watch) { watch_ = watch; }

  /// Ends the run: the cursor goes to the start of the row under the lowest field
  /// drawn; on redirected output the colour is reset and what is buffered written.
  void finish();

  const HostValues& values() const override { return values_; }
  void host_goto(int column, int row) override;
  void host_colour(std::uint8_t attribute) override;
  /// A character in the low byte, 0 when none waits. A local extended key goes to the
  /// kind-6 handler first: when the handler takes it, the call gives 0; when it leaves
  /// it, the key comes back as its scan code in the high byte with the low byte 0.
  std::uint16_t host_poll_key() override;
  std::uint16_t host_get_key() override;
  /// Writes buffered output first.
  void host_pause(std::uint32_t milliseconds) override;
  /// One wait on the console's input (and the change watch's notification, when it
  /// asks to wake the wait) until a key arrives, the window changes size, news comes
  /// or the time is up; on redirected input a wait on the watch in slices in which the
  /// input is looked at. Writes buffered output first.
  std::uint32_t host_wait_key(std::uint32_t milliseconds) override;
  /// Reads the entries of the file `file` (syntax of core/config_file.h).
  void host_config_entries(const char* file, ConfigEntries& entries) override;
  /// Does nothing: the console's title would stay changed after the run.
  void host_announce(int kind, const char* text) override;

 protected:
  void show_text(std::string_view text) override;

 private:
  void write(std::string_view bytes) override;
  void flush();
  /// Notices a new window size (see the top of this file).
  void catch_up_with_console();
  /// True when a key event is next in the console's input, after the events before
  /// it that are no key were taken out of the way.
  bool key_waits();
  /// The next local key, after the kind-6 handler had its say; 0 when none.
  std::uint16_t console_key();

  const HostValues& values_;
  TextControls controls_;
  FileService& files_;
  void* input_;
  void* output_;
  bool to_console_;
  bool from_console_;
  ConsoleScreen screen_;
  TerminalOutput stream_;
  RedirectedInput redirected_;
  std::string buffered_;
  const ChangeNotification* watch_ = nullptr;
  bool redraw_key_due_ = false;
  WaitPacing pacing_{1};  ///< on the clock of monotonic_milliseconds
};

}  // namespace tav::windows
