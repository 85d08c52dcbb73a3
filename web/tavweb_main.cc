// tavweb: the board's live page for web browsers, beside the monitor. It finds the
// board and reads tavlix.ini as tavlix does, then serves the page, the board as JSON
// and its event stream until it is stopped (SIGINT, SIGTERM, SIGHUP).
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include "monitor/settings.h"
#include "platform/posix/host_options.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/terminal_host.h"
#include "platform/posix/version.h"
#include "web/listen_address.h"
#include "web/web_service.h"

namespace {

constexpr int kUsageError = 2;

void print_usage() {
  std::printf(
      "Usage: tavweb [OPTION]...\n"
      "Serves the board's nodes to web browsers as tavlix shows them: a live page, the\n"
      "board as JSON and an event stream of its changes. Read-only (GET and HEAD).\n"
      "\n"
      "Options:\n"
      "  --system-dir DIR      the board's system directory; else $PROBOARD; else .\n"
      "  --config-dir DIR      where tavlix.ini is; else the system directory\n"
      "  --nodes N             nodes of the board; else the records of ONLINE.PRO\n"
      "  --listen ADDR:PORT    where to listen (IPv6 as [ADDR]:PORT); default %s,\n"
      "                        this machine only\n"
      "  --help                show this help and end\n"
      "  --version             show the version and end\n"
      "\n"
      "Paths: / the page, /nodes.json the board, /events its Server-Sent Events.\n"
      "Bounds: 1000 connections, 8 KiB of request header and no body, 10 s for a whole\n"
      "request, 30 s for a reply or an event to be taken, 256 events queued for a\n"
      "viewer who reads nothing.\n"
      "\n"
      "Exit status: 0 when stopped by a signal, 1 when it cannot listen, 2 for a wrong\n"
      "option or directory.\n",
      std::string(tav::kDefaultListen).c_str());
}

int usage_error(const std::string& message) {
  std::fprintf(stderr, "tavweb: %s\nTry 'tavweb --help' for more information.\n", message.c_str());
  return kUsageError;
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

/// Room for every connection the server takes, within what the system allows.
void allow_descriptors(std::size_t connections) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
    return;
  }
  const rlim_t wanted = rlim_t(connections) + 64;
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
  tav::HostOptions options;
  std::string error;
  std::string listen(tav::kDefaultListen);
  for (int index = 1; index < argc;) {
    int used = tav::option_value(argc, argv, index, "--listen", listen, error);
    if (used == 0 && std::string_view(argv[index]).rfind("--charset", 0) != 0) {
      used = tav::parse_host_option(argc, argv, index, options, error);
    }
    if (used < 0) {
      return usage_error(error);
    }
    if (used == 0) {
      return usage_error(argv[index][0] == '-' ? std::string("unknown option ") + argv[index]
                                               : std::string("unexpected argument ") + argv[index]);
    }
    index += used;
  }
  if (options.help) {
    print_usage();
    return 0;
  }
  if (options.version) {
    std::printf("tavweb %s\n", tav::kSuiteVersion);
    return 0;
  }
  const auto endpoint = tav::parse_listen_address(listen);
  if (!endpoint) {
    return usage_error("--listen wants ADDR:PORT, not " + listen);
  }
  tav::HostSetup setup;
  if (!tav::resolve_host_setup(options, tav::HostEnvironment::current(), setup, error)) {
    return usage_error(error);
  }

  tav::PosixFileService files;
  tav::TerminalHost host(setup.values, setup.style, files);  // for the settings lookup only
  const tav::MonitorSettings settings = tav::read_settings(host);
  const tav::ServerBounds bounds;
  allow_descriptors(bounds.connections);
  std::signal(SIGPIPE, SIG_IGN);

  boost::asio::io_context io;
  try {
    tav::WebService service(io, *endpoint, bounds, settings, files,
                            std::string(setup.values.system_dir.view()), read_font());
    boost::asio::signal_set stop_signals(io, SIGINT, SIGTERM, SIGHUP);
    stop_signals.async_wait([&io](boost::system::error_code, int) { io.stop(); });
    std::printf("tavweb: serving the board at %s\n", url_of(service.server().endpoint()).c_str());
    std::fflush(stdout);
    io.run();
  } catch (const boost::system::system_error& failure) {
    std::fprintf(stderr, "tavweb: cannot listen on %s: %s\n", listen.c_str(),
                 failure.code().message().c_str());
    return 1;
  }
  return 0;
}
