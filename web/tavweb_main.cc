// tavweb: the board's live page for web browsers, beside the monitor. It finds the
// board and reads tavlix.ini as tavlix does, then serves the page, the board as JSON
// and its event stream until it is stopped (SIGINT, SIGTERM, SIGHUP).
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include "core/config_file.h"
#include "monitor/settings.h"
#include "platform/posix/board_warnings.h"
#include "platform/posix/host_options.h"
#include "platform/posix/inotify_watch.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/read_once_files.h"
#include "platform/posix/remote_file_system.h"
#include "web/listen_address.h"
#include "web/refreshing_server.h"

namespace {

constexpr int kUsageError = 2;

constexpr const char* kHelpHead =
    "Usage: tavweb [OPTION]...\n"
    "Serves the board's nodes to web browsers as tavlix shows them: a live page, the\n"
    "board as JSON and an event stream of its changes. Read-only (GET and HEAD).\n"
    "\n"
    "Options:\n";

/// The help after the options, which names the default address.
std::string help_tail() {
  return "\n"
         "It listens on the default " +
         std::string(tav::web::kDefaultListen) +
         " (this machine only)\nunless --listen says otherwise.\n"
         "Paths: / the page, /nodes.json the board, /events its Server-Sent Events.\n"
         "It answers only for this machine's loopback names and IP addresses and the\n"
         "names of --allow-host (421 for any other Host).\n"
         "Bounds: --max-connections, a tenth of them for one client address (over either\n"
         "503 with Retry-After), 8 KiB of request header and no body, 10 s for a whole\n"
         "request, 30 s for a reply or an event to be taken, 256 events queued for a\n"
         "viewer who reads nothing, 32 MiB held for slow viewers.\n"
         "\n"
         "Exit status: 0 when stopped by a signal, 1 when it cannot listen, 2 for a wrong\n"
         "option or directory.\n";
}

/// The font with the CP437 glyphs that the page uses; empty when it is not there.
std::string read_font() {
  std::ifstream file(TAV_WEB_FONT, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "tavweb: no font %s; the page uses the viewer's own fonts\n",
                 TAV_WEB_FONT);
    return {};
  }
  return std::string(std::istreambuf_iterator<char>(file), {});
}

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

std::string url_of(const boost::asio::ip::tcp::endpoint& endpoint) {
  std::ostringstream url;
  url << "http://" << endpoint << "/";  // an IPv6 endpoint prints in brackets
  return url.str();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string tail = help_tail();
  const tav::ProgramCall program{
      "tavweb", {tav::OptionStyle::posix, tav::kWebOptions}, kHelpHead, tail.c_str(), kUsageError};
  tav::posix::PosixFileService files;
  tav::HostOptions options;
  tav::posix::HostSetup setup;
  const int status = tav::posix::read_command_line(program, argc, argv, files, options, setup);
  if (status != tav::kGoOn) {
    return status;
  }
  const std::string listen =
      options.listen != nullptr ? options.listen : std::string(tav::web::kDefaultListen);
  const auto endpoint = tav::web::parse_listen_address(listen);
  if (!endpoint) {
    tav::posix::StandardStreams output;
    return tav::wrong_call(
        program, output,
        ("--listen wants " + std::string(tav::web::kListenForms) + ", not " + listen).c_str());
  }

  {
    tav::posix::StandardStreams messages;
    tav::posix::warn_about_board("tavweb", setup.values, messages);
  }
  tav::posix::ReadOnceFiles settings_file(files, tav::kConfigReadLimit);
  tav::FileConfigLookup config(settings_file, true);
  const tav::MonitorSettings settings = tav::read_settings(config, setup.values);
  tav::web::ServerBounds bounds;
  if (options.max_connections != 0) {
    bounds.connections = options.max_connections;
    bounds.per_address = tav::web::default_per_address(bounds.connections);
  }
  if (options.per_address != 0) {
    bounds.per_address = options.per_address;
  }
  allow_descriptors(bounds.connections);
  std::signal(SIGPIPE, SIG_IGN);

  const std::string system_dir(setup.values.system_dir.view());
  std::optional<tav::posix::InotifyWatch> watch;
  if (settings.WATCH != 0) {
    watch.emplace(settings, system_dir, files.listings());
  }
  boost::asio::io_context io;
  try {
    tav::web::ServedHosts hosts(*endpoint, options.allow_host != nullptr ? options.allow_host : "");
    tav::web::RefreshingServer service(io, *endpoint, bounds, std::move(hosts), settings, files,
                                       system_dir, read_font(), watch ? &*watch : nullptr);
    boost::asio::signal_set stop_signals(io, SIGINT, SIGTERM, SIGHUP);
    stop_signals.async_wait([&io](boost::system::error_code, int) { io.stop(); });
    std::printf("tavweb: serving the board at %s\n", url_of(service.server().endpoint()).c_str());
    const std::string remote = tav::posix::remote_board_notice(system_dir, settings.DELAY);
    if (watch && !remote.empty()) {
      std::printf("tavweb: %s\n", remote.c_str());
    }
    std::fflush(stdout);
    io.run();
  } catch (const boost::system::system_error& failure) {
    std::fprintf(stderr, "tavweb: cannot listen on %s: %s\n", listen.c_str(),
                 failure.code().message().c_str());
    return 1;
  }
  return 0;
}
