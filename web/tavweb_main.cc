// tavweb: the board's live page for web browsers, beside the monitor. It finds the
// board and reads tavlix.ini as tavlix does, then serves the page, the board as JSON
// and its event stream until it is stopped (SIGINT, SIGTERM, SIGHUP), telling the
// targets of --notify what happens on the board.
#include <sys/resource.h>

#include <csignal>
#include <optional>
#include <string>

#include "core/config_file.h"
#include "core/config_lookup.h"
#include "monitor/settings.h"
#include "platform/posix/board_warnings.h"
#include "platform/posix/host_options.h"
#include "platform/posix/inotify_watch.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/read_once_files.h"
#include "platform/posix/remote_file_system.h"
#include "web/notify/notify_listener.h"
#include "web/notify/notify_setup.h"
#include "web/notify/target_test_message.h"
#include "web/web_program.h"

namespace {

/// Room for every connection the server takes and those it answers 503, within what
/// the system allows.
void allow_descriptors(std::size_t connections) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
    return;
  }
  const rlim_t wanted = rlim_t(connections) + 128;
  if (limit.rlim_cur < wanted) {
    limit.rlim_cur = limit.rlim_max < wanted ? limit.rlim_max : wanted;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string tail = tav::web::web_help_tail();
  const tav::ProgramCall program = tav::web::web_program_call(tav::OptionStyle::posix, tail, true);
  tav::posix::PosixFileService files;
  tav::HostOptions options;
  tav::posix::HostSetup setup;
  int status = tav::posix::read_command_line(program, argc, argv, files, options, setup);
  if (status != tav::kGoOn) {
    return status;
  }
  tav::posix::StandardStreams messages;
  boost::asio::ip::tcp::endpoint endpoint;
  if (!tav::web::listen_endpoint(program, options.listen, messages, endpoint, status)) {
    return status;
  }
  if (options.notify_test && options.notify == nullptr) {
    return tav::wrong_call(program, messages, "--notify-test wants --notify FILE");
  }
  tav::notify::StderrLog notify_log;
  std::optional<std::vector<tav::notify::Target>> targets;
  if (options.notify != nullptr) {
    targets = tav::notify::load_targets(options.notify, notify_log);
    if (!targets) {
      return tav::web::kWebWrongCall;
    }
  }
  tav::posix::warn_about_board("tavweb", setup.values, messages);
  tav::posix::ReadOnceFiles settings_file(files, tav::kConfigReadLimit);
  tav::FileConfigLookup config(settings_file, true);
  const tav::MonitorSettings settings = tav::read_settings(config, setup.values);
  const tav::web::ServerBounds bounds = tav::web::server_bounds(options);
  allow_descriptors(bounds.connections);
  std::signal(SIGPIPE, SIG_IGN);
  if (options.notify_test) {
    return tav::notify::send_test_messages(*targets, notify_log);
  }
  std::optional<tav::notify::Notifier> notifier;
  std::optional<tav::notify::NotifyListener> notify_listener;
  std::vector<tav::web::BoardListener*> listeners;
  if (targets) {
    tav::notify::name_targets(*targets, notify_log);
    notifier.emplace(*targets, notify_log, tav::notify::retry_time());
    listeners.push_back(&notify_listener.emplace(*notifier));
  }

  const std::string system_dir(setup.values.system_dir.view());
  std::optional<tav::posix::InotifyWatch> watch;
  std::string notice;
  if (settings.WATCH != 0) {
    watch.emplace(settings, system_dir, files.listings());
    notice = tav::posix::remote_board_notice(system_dir, settings.DELAY);
  }
  return tav::web::serve_board(endpoint, bounds, options.allow_host, settings, files, system_dir,
                               tav::web::read_font(TAV_WEB_FONT), watch ? &*watch : nullptr, notice,
                               std::move(listeners));
}
