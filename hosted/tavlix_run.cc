#include "hosted/tavlix_run.h"

#include <ctime>
#include <string>
#include <vector>

#include "core/config_file.h"
#include "hosted/board_warnings.h"
#include "hosted/file_cache.h"
#include "hosted/setup_check.h"
#include "monitor/main_loop.h"
#include "monitor/monitor_program.h"
#include "monitor/watched_refresh.h"
#include "outside/board_snapshot.h"

namespace tav {
namespace {

/// How tavlix reads its command line on `platform`: without --charset where there is
/// nothing to choose.
ProgramCall monitor_call(const Platform& platform) {
  ProgramCall call = program_call(kMonitorProgram, platform.option_style());
  if (!platform.chooses_charset()) {
    call.rules.accepted = call.rules.accepted.without(ProgramOption::charset);
  }
  return call;
}

/// Prints the board once, as text lines or as JSON, without touching the terminal;
/// a warning names each node whose files could not be read just now.
int print_snapshot(Platform& platform, const char* program, const HostedSetup& setup, bool json) {
  FileCache settings_file(platform.files(), kConfigReadLimit);
  FileConfigLookup config(settings_file);
  const MonitorSettings settings = read_settings(config, setup.values);
  const std::vector<LineView> views =
      view_board(settings, platform.files(), setup.values.system_dir.view());
  std::vector<std::string> unread;
  for (const LineView& view : views) {
    if (view.unread) {
      unread.push_back("node " + std::to_string(view.node) +
                       "'s files cannot be read just now (another program holds them, or no "
                       "descriptor is left): its line shows a free node's texts, marked stale "
                       "in JSON");
    }
  }
  print_warnings(program, unread, platform.messages());
  if (json) {
    const std::string out = snapshot_json(views, std::time(nullptr)) + "\n";
    return platform.write_output_bytes(out, Charset::utf8) ? 0 : 1;
  }
  const std::string out = snapshot_text(views, setup.snapshot_charset);
  return platform.write_output_bytes(out, setup.snapshot_charset) ? 0 : 1;
}

/// Runs the monitor on `terminal` until Enter or Esc, then gives the terminal back.
int run_monitor(Platform& platform, const HostedSetup& setup, MonitorTerminal& terminal) {
  static char tail_room[kWidestLogTail];
  MonitorServices services{
      terminal.host(), platform.files(), platform.clock(), nullptr, {tail_room, sizeof tail_room}};
  const MonitorSettings settings = read_settings(terminal.host());
  int status = 0;
  std::unique_ptr<ChangeWatch> watch;
  if (settings.WATCH != 0) {
    watch = platform.watch_board(settings, setup.values.system_dir.view());
  }
  if (watch) {
    WatchedRefresh paced_by_changes(*watch);
    terminal.set_change_watch(watch.get());
    status = monitor_main(services, paced_by_changes);
    terminal.set_change_watch(nullptr);
  } else {
    char program[] = "tavlix";
    char* no_arguments[] = {program, nullptr};
    status = monitor_main(services, 1, no_arguments);
  }
  terminal.finish();
  return status;
}

}  // namespace

int run_tavlix(Platform& platform) {
  const ProgramCall program = monitor_call(platform);
  ProgramOptions options;
  HostedSetup setup;
  const int status = platform.read_command_line(program, options, setup);
  if (status != kGoOn) {
    return status;
  }
  if (options.check) {
    return check_setup(platform, program.name, setup);
  }
  const std::vector<std::string> warnings = board_warnings(platform, setup.values);
  print_warnings(program.name, warnings, platform.messages());
  if (options.once) {
    return print_snapshot(platform, program.name, setup, options.json);
  }
  FileCache settings_file(platform.files(), kConfigReadLimit);
  const std::unique_ptr<MonitorTerminal> terminal = platform.open_terminal(setup, settings_file);
  if (!terminal) {
    return 1;
  }
  const int monitor_status = run_monitor(platform, setup, *terminal);
  if (terminal->draws_over_errors()) {
    // The fields were drawn over them: again, now that the prompt comes under the board.
    print_warnings(program.name, warnings, platform.messages());
  }
  hint_at_check(program.name, count_setup_problems(platform, setup), platform.messages());
  return monitor_status;
}

}  // namespace tav
