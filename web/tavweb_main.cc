// tavweb: the board's live page for web browsers, beside the monitor. It finds the
// board and reads tavlix.ini as tavlix does, then serves the page, the board as JSON
// and its event stream until it is stopped (SIGINT, SIGTERM, SIGHUP), and keeps the
// record of calls (or, with --forget, forgets a name in it and ends).
#include <sys/resource.h>

#include <csignal>
#include <optional>
#include <string>

#include <cstdio>
#include <memory>

#include "core/config_file.h"
#include "core/config_lookup.h"
#include "history/record_options.h"
#include "monitor/settings.h"
#include "platform/posix/board_warnings.h"
#include "platform/posix/host_options.h"
#include "platform/posix/inotify_watch.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/read_once_files.h"
#include "platform/posix/remote_file_system.h"
#include "platform/posix/state_directory.h"
#include "web/record_listener.h"
#include "web/record_replies.h"
#include "web/web_program.h"

namespace {

/// Room for every connection the server takes and those it answers 503, within what
/// the system allows.
void allow_descriptors(std::size_t connections) {
  rlimit limit{};
  // When the limit cannot be read it stays as it is, and the server starts all the same.
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
    return;
  }
  const rlim_t wanted = rlim_t(connections) + 128;
  if (limit.rlim_cur < wanted) {
    // A process may raise its soft limit only up to the hard one without privilege. For 1000
    // connections 1128 are wanted; under a hard limit of 1024 the soft limit becomes 1024. A soft
    // limit that is already high enough is never lowered.
    limit.rlim_cur = limit.rlim_max < wanted ? limit.rlim_max : wanted;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
}

void say(const std::string& message) {
  std::fprintf(stderr, "tavweb: %s\n", message.c_str());
}

/// Forgets `name` in the record at `path`: the exit status.
int forget(const std::string& path, const std::string& name) {
  try {
    // Only a DatabaseError becomes a message and status 1; another exception would leave this
    // function.
    const long calls = tav::history::forget_name(path, name);
    std::printf("tavweb: %ld call%s of %s forgotten in %s\n", calls, calls == 1 ? "" : "s",
                name.c_str(), path.c_str());
    return 0;
  } catch (const tav::history::DatabaseError& error) {
    say("cannot forget " + name + " in " + path + ": " + error.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string tail = tav::web::web_help_tail(true);
  const tav::ProgramCall program =
      tav::web::web_program_call(tav::OptionStyle::posix, tail, tav::kRecordingWebOptions);
  tav::posix::PosixFileService files;
  tav::HostOptions options;
  tav::posix::HostSetup setup;
  int status = tav::posix::read_command_line(program, argc, argv, files, options, setup);
  // Any status but kGoOn is the program's exit status, and nothing after this runs.
  if (status != tav::kGoOn) {
    return status;
  }
  tav::posix::StandardStreams messages;
  tav::history::RecordChoice record;
  std::string wrong;
  if (!tav::history::record_choice(options, tav::posix::default_history_path(), record, wrong)) {
    return tav::wrong_call(program, messages, wrong.c_str());
  }
  // Forgetting needs only the record's path, so it comes before the listening address and the
  // board's settings are looked at, and it does not ask whether a record is to be kept.
  if (options.forget != nullptr) {
    return forget(record.path, options.forget);
  }
  boost::asio::ip::tcp::endpoint endpoint;
  if (!tav::web::listen_endpoint(program, options.listen, messages, endpoint, status)) {
    return status;
  }
  tav::posix::warn_about_board("tavweb", setup.values, messages);
  tav::posix::ReadOnceFiles settings_file(files, tav::kConfigReadLimit);
  tav::FileConfigLookup config(settings_file, true);
  const tav::MonitorSettings settings = tav::read_settings(config, setup.values);
  const tav::web::ServerBounds bounds = tav::web::server_bounds(options);
  allow_descriptors(bounds.connections);
  // Writing to a connection whose reader has gone raises SIGPIPE, which by default ends the
  // process. Ignored, it leaves the write to fail with an error for that connection alone.
  std::signal(SIGPIPE, SIG_IGN);

  const std::string system_dir(setup.values.system_dir.view());
  // With WATCH at 0 this stays empty and the notice too, and serve_board() gets a null watch.
  std::optional<tav::posix::InotifyWatch> watch;
  std::string notice;
  if (settings.WATCH != 0) {
    watch.emplace(settings, system_dir, files.listings());
    notice = tav::posix::remote_board_notice(system_dir, settings.DELAY);
  }
  // These three stand outside the block below because serve_board() uses them through pointers
  // until it returns. The listener is built on the recorder and declared after it, so it is
  // destroyed first.
  std::unique_ptr<tav::history::Recorder> recorder;
  std::optional<tav::web::RecordListener> listener;
  std::optional<tav::web::RecordReplies> record_replies;
  if (record.keep) {
    std::string error;
    // Neither a missing path nor a directory that cannot be made stops the server: it says so and
    // runs on with no listener and no record replies.
    if (record.path.empty()) {
      say("no record of calls: neither XDG_STATE_HOME nor HOME says where (see --history)");
    } else if (!tav::posix::make_parent_directories(record.path, error)) {
      say("no record of calls: " + error);
    } else {
      recorder = std::make_unique<tav::history::Recorder>(record.path, record.options, say);
      listener.emplace(*recorder);
      record_replies.emplace(record.path);
    }
  }
  std::vector<tav::web::BoardListener*> listeners;
  if (listener) {
    listeners.push_back(&*listener);
  }
  // Each optional part is passed as a null pointer when it is off. The others point at locals of
  // main, which stay alive for the whole call, and its result is the exit status.
  return tav::web::serve_board(endpoint, bounds, options.allow_host, settings, files, system_dir,
                               tav::web::read_font(TAV_WEB_FONT), watch ? &*watch : nullptr, notice,
                               std::move(listeners), record_replies ? &*record_replies : nullptr);
}
