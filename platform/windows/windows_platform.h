// The Windows platform of the hosted programs (hosted/platform.h): files with
// sharing, the performance counter's clock, standard streams that give a console
// UTF-16, the command line in the DOS forms with the long ones beside them, a change
// notification as the board's watch, and the console taken over for the monitor.
#pragma once

#include <string>

#include "hosted/platform.h"
#include "platform/windows/process_arguments.h"
#include "platform/windows/standard_streams.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_file_probe.h"
#include "platform/windows/windows_files.h"

namespace tav::windows {

class WindowsPlatform : public Platform {
 public:
  OptionStyle option_style() const override { return OptionStyle::windows; }
  /// A console is drawn in glyphs, and redirected output gets code page 437 as
  /// from TAVLIX.COM: there is nothing to choose.
  bool chooses_charset() const override { return false; }
  int read_command_line(const ProgramCall& program, ProgramOptions& options,
                        HostedSetup& setup) override;
  FileService& files() override { return files_; }
  FileProbe& probe() override { return probe_; }
  Clock& clock() override { return clock_; }
  ProgramOutput& messages() override { return messages_; }
  bool write_output_bytes(std::string_view bytes, Charset charset) override;
  std::unique_ptr<ChangeWatch> watch_board(const MonitorSettings& settings,
                                           std::string_view system_dir) override;
  std::unique_ptr<MonitorTerminal> open_terminal(const HostedSetup& setup,
                                                 FileService& settings_file) override;
  ScreenSize screen_size() override;
  /// None: a console takes every glyph, and no link is planted on Windows' files.
  void check_platform_setup(const HostedSetup&, const MonitorSettings&, FindingSink&) override {}
  void add_board_warnings(const HostValues&, FindingSink&) override {}
  std::string watch_notice(std::string_view, std::int32_t) override { return {}; }
  /// DejaVuSansMono.ttf beside this program.
  std::string page_font_path() override;
  /// A socket is no file descriptor on Windows, and a write to a peer that left fails
  /// without a signal: nothing to prepare.
  std::size_t prepare_for_connections(std::size_t connections) override { return connections; }
  /// None: Debian has no libcurl for mingw-w64 (see the README).
  std::unique_ptr<web::Notifications> notifications() override { return nullptr; }
  /// Debian has no SQLite for mingw-w64: tavweb.exe keeps no record.
  bool keeps_records() const override { return false; }
  std::unique_ptr<WebRecord> open_record(const ProgramCall&, const ProgramOptions&, int&) override {
    return nullptr;
  }

 private:
  std::string program_name_ = "TAVLIX";
  ProcessArguments arguments_;
  WindowsFileService files_;
  WindowsFileProbe probe_;
  WindowsClock clock_;
  StandardStreams messages_;
};

}  // namespace tav::windows
