// The POSIX platform of the hosted programs (hosted/platform.h): files through
// descriptors with the case-insensitive lookup, the monotonic clock, standard streams
// in the locale's character set, the command line with the environment, inotify as
// the board's change watch, and the terminal in raw mode for the monitor.
#pragma once

#include <string>

#include "hosted/platform.h"
#include "platform/posix/command_line.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_file_probe.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/standard_streams.h"

namespace tav::posix {

class PosixPlatform : public Platform {
 public:
  /// The platform of a program started with `count` `arguments`, as main gets them.
  PosixPlatform(int count, char** arguments) : count_(count), arguments_(arguments) {}

  OptionStyle option_style() const override { return OptionStyle::posix; }
  bool chooses_charset() const override { return true; }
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
  void check_platform_setup(const HostedSetup& setup, const MonitorSettings& settings,
                            FindingSink& sink) override;
  void add_board_warnings(const HostValues& values, FindingSink& sink) override;
  std::string watch_notice(std::string_view system_dir, std::int32_t delay) override;
  std::string page_font_path() override;
  std::size_t prepare_for_connections(std::size_t connections) override;
  std::unique_ptr<web::Notifications> notifications() override;
  bool keeps_records() const override { return true; }
  std::unique_ptr<WebRecord> open_record(const ProgramCall& program, const ProgramOptions& options,
                                         int& status) override;

 private:
  int count_;
  char** arguments_;
  std::string program_name_ = "tavlix";
  TerminalStyle style_;
  PosixFileService files_;
  PosixFileProbe probe_;
  PosixClock clock_;
  StandardStreams messages_;
};

}  // namespace tav::posix
