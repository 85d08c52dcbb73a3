// tavlix.exe: the monitor of the board's nodes in a Windows console, run from a menu
// entry of the BBS or at the prompt, until Enter or Esc. It takes the options of
// TAVLIX.COM, and --once and --json as the POSIX tavlix does.
#include <windows.h>

#include <ctime>
#include <string>

#include "core/config_file.h"
#include "monitor/main_loop.h"
#include "monitor/monitor_program.h"
#include "outside/board_snapshot.h"
#include "platform/posix/read_once_files.h"
#include "platform/windows/change_notification.h"
#include "platform/windows/console_host.h"
#include "platform/windows/console_session.h"
#include "platform/windows/host_options.h"
#include "platform/windows/process_arguments.h"
#include "platform/windows/standard_streams.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_files.h"

namespace {

/// The monitor's options but --charset, which says how texts reach a terminal (a
/// console is drawn in glyphs, and redirected output gets code page 437 as from
/// TAVLIX.COM, so there is nothing to choose), and --check, whose report is POSIX's.
constexpr tav::ProgramCall monitor_call() {
  tav::ProgramCall call = tav::program_call(tav::kMonitorProgram, tav::OptionStyle::windows);
  call.rules.accepted =
      call.rules.accepted.without(tav::HostOption::charset).without(tav::HostOption::check);
  return call;
}

constexpr tav::ProgramCall kProgram = monitor_call();

/// Prints the board once, as text lines (code page 437, glyphs on a console) or as
/// JSON (UTF-8), without touching the console.
int print_snapshot(const tav::HostOptions& options, const tav::HostValues& values,
                   tav::windows::WindowsFileService& files) {
  tav::posix::ReadOnceFiles settings_file(files, tav::kConfigReadLimit);
  tav::FileConfigLookup config(settings_file, false);  // the texts as ConsoleHost takes them
  const tav::MonitorSettings settings = tav::read_settings(config, values);
  const std::vector<tav::LineView> views =
      tav::view_board(settings, files, values.system_dir.view());
  if (options.json) {
    const std::string json = tav::snapshot_json(views, std::time(nullptr)).dump() + "\n";
    return tav::windows::write_standard_utf8(STD_OUTPUT_HANDLE, json) ? 0 : 1;
  }
  const std::string text = tav::snapshot_text(views, tav::Charset::cp437);
  return tav::windows::write_standard(STD_OUTPUT_HANDLE, text) ? 0 : 1;
}

}  // namespace

int main() {
  tav::windows::ProcessArguments arguments;
  tav::windows::WindowsFileService files;
  tav::HostOptions options;
  tav::HostValues values;
  const int status = tav::windows::read_windows_command_line(
      kProgram, arguments.count(), arguments.values(), files, options, values);
  if (status != tav::kGoOn) {
    return status;
  }
  if (options.once) {
    return print_snapshot(options, values, files);
  }
  if (tav::windows::is_console(::GetStdHandle(STD_INPUT_HANDLE)) &&
      !tav::windows::start_console_session()) {
    tav::windows::StandardStreams output;
    output.write_error(std::string(kProgram.name) + ": cannot set up the console\n");
    return 1;
  }
  tav::posix::ReadOnceFiles settings_file(files, tav::kConfigReadLimit);
  tav::windows::WindowsClock clock;
  tav::windows::ConsoleHost host(values, tav::TextControls::as_glyphs, settings_file);
  static char tail_room[tav::kWidestLogTail];
  tav::MonitorServices services{host, files, clock, nullptr, {tail_room, sizeof tail_room}};
  const tav::MonitorSettings settings = tav::read_settings(host);
  int monitor_status = 0;
  if (settings.WATCH != 0) {
    tav::windows::ChangeNotification watch(values.system_dir.view());
    tav::WatchedRefresh paced_by_changes(watch);
    host.set_change_watch(&watch);
    monitor_status = tav::monitor_main(services, paced_by_changes);
    host.set_change_watch(nullptr);
  } else {
    char* no_arguments[] = {arguments.values()[0], nullptr};
    monitor_status = tav::monitor_main(services, 1, no_arguments);
  }
  host.finish();
  tav::windows::stop_console_session();
  return monitor_status;
}
