// The BBS host's services for a DOS program that runs in its place (TAVLIX.COM and
// TAVSET.COM started from a menu entry). When standard output is the console, the
// screen is drawn through the video BIOS with its attributes; otherwise (a file, or a
// caller's line through a redirecting BBS) as the same code page 437 ANSI stream the
// POSIX host writes. Keys come from the BIOS keyboard, an extended key offered first
// to the installed kind-6 handler, as the BBS host does; from a redirected standard
// input they are its bytes, and once it has ended the keyboard's again. Ctrl-C and
// Ctrl-Break, from the keyboard or noted by DOS (platform/dos/break_request.h), come
// as Enter, so that the monitor ends its own way, the screen put back. Pauses wait on
// the BIOS; the configuration lookup reads the file it is given (the monitor names it
// in config_dir).
#pragma once

#include <cstdint>

#include "core/file_service.h"
#include "core/terminal_output.h"
#include "host/host.h"
#include "platform/dos/bios_screen.h"
#include "platform/dos/keyboard.h"

namespace tav::dos {

class DosHost : public Host, private ByteWriter {
 public:
  /// `controls` says what the control bytes of a text do (TextControls::for_layout for a
  /// program's own messages). `values` must outlive the host: it is kept by reference,
  /// as the 64 KB segment has no room for a second copy beside the monitor's stack.
  DosHost(const HostValues& values, TextControls controls, FileService& files);
  DosHost(const DosHost&) = delete;
  DosHost& operator=(const DosHost&) = delete;

  /// Hides the console's cursor until finish (the monitor's run).
  void hide_cursor();
  /// Ends the run: the cursor goes to the start of the row under the lowest field
  /// drawn and is shown again if hidden; on redirected output the colour is reset and
  /// what is buffered written.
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
  /// One pass of 1 ms. The count given back adds the pauses since the previous wait
  /// (a refresh's flashes), so that a loop counting its passes keeps its period; the
  /// time spent working in between is made up by the waits themselves, which are kept
  /// to the clock.
  std::uint32_t host_wait_key(std::uint32_t milliseconds) override;
  /// Reads the entries of the file `file` (syntax of core/config_file.h).
  void host_config_entries(const char* file, ConfigEntries& entries) override;
  /// Does nothing: a DOS session has no status line of the host to show the name in.
  void host_announce(int kind, const char* text) override;

 protected:
  void show_text(std::string_view text) override;

 private:
  void write(std::string_view bytes) override;
  void flush();
  /// The next key, 0 when none waits: Enter once Ctrl-C or Ctrl-Break was pressed,
  /// else from the redirected input while it lasts, then from the keyboard.
  std::uint16_t next_key();
  /// The next local key, after the kind-6 handler had its say.
  std::uint16_t local_key();

  const HostValues& values_;
  TextControls controls_;
  FileService& files_;
  bool to_console_;
  bool from_console_;
  BiosScreen screen_;
  TerminalOutput stream_;
  RedirectedInput input_;
  char output_[256] = {};
  std::size_t buffered_ = 0;
  /// Milliseconds paused since the last wait.
  std::uint32_t paused_ = 0;
};

}  // namespace tav::dos
