// The platform as the hosted programs see it: what each of platform/posix and
// platform/windows fills in (as each of htop's platform folders fills the same
// Platform.h), so that tavlix's --once, --check, start warnings and watch wiring and
// tavweb's run are written once, in hosted/, and each platform's mains only make
// their platform and call the run. A new hosted platform implements this interface
// and its mains; nothing in hosted/ names a platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/change_watch.h"
#include "core/clock.h"
#include "core/file_service.h"
#include "core/program_options.h"
#include "core/program_output.h"
#include "host/host.h"
#include "hosted/web_record.h"
#include "monitor/finding.h"
#include "monitor/settings.h"
#include "monitor/settings_check.h"
#include "web/notifications.h"

namespace tav {

/// The host values of a hosted program's run, as its command line and its
/// environment give them.
struct HostedSetup {
  HostValues values;
  /// The character set of the text lines `tavlix --once` writes to standard output.
  Charset snapshot_charset = Charset::utf8;
};

/// The terminal (or console) a monitor runs on, taken over while the object lives.
class MonitorTerminal {
 public:
  virtual ~MonitorTerminal() = default;
  /// The host the monitor draws on and takes keys from.
  virtual Host& host() = 0;
  /// Lets the host's wait for a key end when `watch` (null: none) has news it is
  /// asked to wake for. `watch` is one watch_board made.
  virtual void set_change_watch(ChangeWatch* watch) = 0;
  /// Gives the terminal back as it was found, the cursor under the board.
  virtual void finish() = 0;
  /// True when standard error shows where the board was drawn, over what it said.
  virtual bool draws_over_errors() const = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  /// The form of the options on this platform's command lines.
  virtual OptionStyle option_style() const = 0;
  /// True where the user chooses how texts reach a terminal (--charset); false where
  /// there is one way (a console drawn in glyphs, code page 437 elsewhere).
  virtual bool chooses_charset() const = 0;
  /// Reads `program`'s command line (this process's) into `options` and the host
  /// values into `setup`: kGoOn when the program goes on; otherwise the exit status
  /// it ends with, after its help, its version or a message about the wrong call.
  virtual int read_command_line(const ProgramCall& program, ProgramOptions& options,
                                HostedSetup& setup) = 0;

  /// The board's files, found by their exact name first, then in any letter case.
  virtual FileService& files() = 0;
  /// Tells a missing board file from one that is there but cannot be read, and why.
  virtual FileProbe& probe() = 0;
  /// The clock of the monitor's loop.
  virtual Clock& clock() = 0;
  /// Where help and messages go (code page 437 texts).
  virtual ProgramOutput& messages() = 0;
  /// Writes `bytes`, a text in `charset` (utf8 for JSON, the snapshot character set
  /// for text lines), to standard output: as they are to a file or a pipe, as their
  /// characters to a console. False, after a message, when not all were written.
  virtual bool write_output_bytes(std::string_view bytes, Charset charset) = 0;

  /// A watch of the board in `system_dir` and of the log files of `settings`, which
  /// is set up at its first set_up_again; null where the platform has none.
  virtual std::unique_ptr<ChangeWatch> watch_board(const MonitorSettings& settings,
                                                   std::string_view system_dir) = 0;
  /// Takes the terminal over for the monitor of `setup`, the settings read through
  /// `settings_file`; null, after saying why, when it cannot.
  virtual std::unique_ptr<MonitorTerminal> open_terminal(const HostedSetup& setup,
                                                         FileService& settings_file) = 0;

  /// The screen the monitor's fields must fit: the terminal's, or 80x25.
  virtual ScreenSize screen_size() = 0;
  /// The settings check's findings that only this platform has, about `setup` with
  /// `settings` (the terminal, a board where some changes raise no event).
  virtual void check_platform_setup(const HostedSetup& setup, const MonitorSettings& settings,
                                    FindingSink& sink) = 0;
  /// Gives `sink` the findings about the board of `values` that only this platform's
  /// files can call for (a link another user planted), for the start warnings.
  virtual void add_board_warnings(const HostValues& values, FindingSink& sink) = 0;
  /// What a watch of the board in `system_dir` cannot see, refreshed every `delay`
  /// milliseconds, said once at the start; empty when it sees every change.
  virtual std::string watch_notice(std::string_view system_dir, std::int32_t delay) = 0;

  /// The font file of the board's page.
  virtual std::string page_font_path() = 0;
  /// Makes room for a server of `connections` connections: descriptors enough, and
  /// a write to a peer that left failing rather than ending the program. Gives the
  /// connections the system leaves room for: `connections`, or fewer when the limit
  /// of open files cannot be raised that far.
  virtual std::size_t prepare_for_connections(std::size_t connections) = 0;

  /// tavweb's notifications (--notify); null where this platform sends none.
  virtual std::unique_ptr<web::Notifications> notifications() = 0;

  /// True where tavweb keeps a record of calls (history/ on SQLite) and takes the
  /// record's options.
  virtual bool keeps_records() const = 0;
  /// The record tavweb's `options` ask for, opened; null with --no-history or when
  /// it cannot be kept (after saying why). `status` is kGoOn when the run goes on,
  /// else its exit status (--forget done, a wrong value of `program`'s options).
  virtual std::unique_ptr<WebRecord> open_record(const ProgramCall& program,
                                                 const ProgramOptions& options, int& status) = 0;
};

}  // namespace tav
