/*
 * Takes a web server run from its command line to the serving call, with each step that can end
 * the run returning its exit status before the server starts. The options and the record are
 * settled first, then the board warnings are printed and the settings read, and the listeners and
 * the watch are made last. The record, the notifications and the watch belong to this function, so
 * they outlive the serve_board call that uses them.
 */
#include "hosted/tavweb_run.h"

#include <string>
#include <vector>

#include "core/config_file.h"
#include "core/config_lookup.h"
#include "core/program_messages.h"
#include "hosted/board_warnings.h"
#include "hosted/file_cache.h"
#include "monitor/settings.h"
#include "web/web_program.h"

namespace tav {

int run_tavweb(Platform& platform) {
  const bool recording = platform.keeps_records();
  std::unique_ptr<web::Notifications> notifications = platform.notifications();
  const std::string tail = web::web_help_tail(notifications != nullptr, recording);
  const ProgramCall program =
      web::web_program_call(platform.option_style(), tail, notifications != nullptr, recording);
  ProgramOptions options;
  HostedSetup setup;
  int status = platform.read_command_line(program, options, setup);
  if (status != kGoOn) {
    return status;
  }
  if (options.notify_test && options.notify == nullptr) {
    return wrong_call(program, platform.messages(), "--notify-test wants --notify FILE");
  }
  if (options.notify != nullptr && !notifications->read_targets(options.notify)) {
    return web::kWebWrongCall;
  }
  // A test of the notifications neither writes nor reads the record.
  const std::unique_ptr<WebRecord> record =
      recording && !options.notify_test ? platform.open_record(program, options, status) : nullptr;
  // A null record does not stop the run by itself; only a status changed by open_record does.
  if (status != kGoOn) {
    return status;
  }
  boost::asio::ip::tcp::endpoint endpoint;
  if (!web::listen_endpoint(program, options.listen, platform.messages(), endpoint, status)) {
    return status;
  }
  print_warnings(program.name, board_warnings(platform, setup.values), platform.messages());
  FileCache settings_file(platform.files(), kConfigReadLimit);
  FileConfigLookup config(settings_file);
  const MonitorSettings settings = read_settings(config, setup.values);
  web::ServerBounds bounds = web::server_bounds(options);
  // The system may leave room for fewer connections than asked, so the bounds are fitted before
  // the server gets them.
  const std::string lowered =
      web::fit_connections(bounds, options, platform.prepare_for_connections(bounds.connections));
  // The test ends here, before a listener or a watch is made.
  if (options.notify_test) {
    return notifications->send_test_messages();
  }
  if (!lowered.empty()) {
    print_warnings(program.name, {lowered}, platform.messages());
  }
  std::vector<web::BoardListener*> listeners;
  if (record != nullptr) {
    listeners.push_back(&record->listener());
  }
  if (options.notify != nullptr) {
    listeners.push_back(&notifications->start());
  }

  const std::string system_dir(setup.values.system_dir.view());
  std::unique_ptr<ChangeWatch> watch;
  std::string notice;
  // With WATCH at 0 the watch stays null and the notice empty, and both are passed on like that.
  if (settings.WATCH != 0) {
    watch = platform.watch_board(settings, system_dir);
    notice = platform.watch_notice(system_dir, settings.DELAY);
  }
  // Moving the vector hands over the list of pointers, not the listeners themselves.
  return web::serve_board(endpoint, bounds, options.allow_host, settings, platform.files(),
                          system_dir, web::read_font(platform.page_font_path()), watch.get(),
                          notice, std::move(listeners),
                          record != nullptr ? &record->replies() : nullptr);
}

}  // namespace tav
