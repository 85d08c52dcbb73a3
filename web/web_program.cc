/*
 * Turns tavweb's parsed options into what a run needs and then serves the board until a signal
 * ends it. The help tail and the ProgramCall come first, since a wrong call is reported through
 * that ProgramCall. The listen address and the server bounds are then settled, and fit_connections
 * may lower bounds that server_bounds made. serve_board takes all of this, starts the server,
 * prints its addresses and blocks in the io_context. No state is shared between the functions
 * except what the caller passes along.
 */
#include "web/web_program.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include "web/listen_address.h"
#include "web/refreshing_server.h"
#include "web/served_hosts.h"
#include "web/stop_signals.h"

namespace tav::web {
namespace {

// Ends with the "Options:" line because the option list follows it; web_help_tail() starts with an
// empty line to set itself off from that list.
constexpr const char* kHelpHead =
    "Usage: tavweb [OPTION]...\n"
    "Serves the board's nodes to web browsers as tavlix shows them: a live page, the\n"
    "board as JSON and an event stream of its changes. Read-only (GET and HEAD).\n"
    "\n"
    "Options:\n";

}  // namespace

// The limits are written out as text and not read from ServerBounds, so a change to a limit must
// be repeated here. Both flags only choose wording; they should match those given to
// web_program_call(), or the help describes options the program does not take.
std::string web_help_tail(bool notifications, bool recording) {
  return "\n"
         "It listens on the default " +
         std::string(kDefaultListen) +
         " (this machine only)\nunless --listen says otherwise.\n"
         "Paths: / the page, /nodes.json the board, /events its Server-Sent Events.\n" +
         (recording
              ? "It records every call (node, name as shown, times, activities) in an SQLite\n"
                "file; the page draws each day of it: /history/last.json the last callers,\n"
                "/history/today.json and /history/YYYY-MM-DD.json a day's calls and totals.\n"
                "tavlast(1) reports on the same file.\n"
              : "") +
         "It answers only for this machine's loopback names and IP addresses and the\n"
         "names of --allow-host (421 for any other Host).\n"
         "Bounds: --max-connections, a tenth of them for one client (this machine is\n"
         "one, IPv6 counts by /64; a newcomer takes the place of the oldest stream of\n"
         "its client, or of the client with the most), 8 KiB of request header and no\n"
         "body, 10 s for a whole request, 30 s for a reply or an event to be taken,\n"
         "256 events queued for a viewer who reads nothing, 32 MiB held for slow\n"
         "viewers and 16 MiB for one client.\n"
         "\n"
         "Exit status: 0 when stopped by a signal, 1 when it cannot listen, 2 for a wrong\n" +
         std::string(
             notifications
                 ? "option or directory, or a mistake in the targets file; with --notify-test\n"
                   "0 when every target took its message, 1 otherwise.\n"
                 : "option or directory.\n") +
         (recording ? "--forget ends with 0 once done, 1 when the record cannot be changed,\n"
                      "2 when it is not there.\n"
                    : "");
}

ProgramCall web_program_call(OptionStyle style, const std::string& help_tail, bool notifications,
                             bool recording) {
  // with() gives back the enlarged set, so its result has to be assigned for the option to count.
  OptionSet options = kWebOptions;
  if (notifications) {
    options = options.with(ProgramOption::notify).with(ProgramOption::notify_test);
  }
  if (recording) {
    for (ProgramOption record :
         {ProgramOption::history, ProgramOption::no_history, ProgramOption::no_names,
          ProgramOption::keep_days, ProgramOption::forget}) {
      options = options.with(record);
    }
  }
  // Only the pointer from c_str() is handed on here, hence the header's rule that help_tail
  // outlives the result.
  return {"tavweb", {style, options}, kHelpHead, help_tail.c_str(), kWebWrongCall};
}

// Exactly one out parameter is written: `endpoint` on true, `status` on false. The caller must
// look at the result before using either.
bool listen_endpoint(const ProgramCall& program, const char* listen, ProgramOutput& output,
                     boost::asio::ip::tcp::endpoint& endpoint, int& status) {
  // Only null selects the default; an empty --listen goes to the parser like other text.
  const std::string address = listen != nullptr ? listen : std::string(kDefaultListen);
  const ListenAddress parsed = parse_listen_address(address);
  if (!parsed.endpoint) {
    status = wrong_call(program, output, ("--listen " + address + ": " + parsed.fault).c_str());
    return false;
  }
  endpoint = *parsed.endpoint;
  return true;
}

// A 0 in the options means not given and leaves the default in place. The order matters:
// --max-connections first derives a new share for one client, then an explicit --per-address
// replaces that share.
ServerBounds server_bounds(const ProgramOptions& options) {
  ServerBounds bounds;
  if (options.max_connections != 0) {
    bounds.connections = options.max_connections;
    bounds.per_address = default_per_address(bounds.connections);
  }
  if (options.per_address != 0) {
    bounds.per_address = options.per_address;
  }
  return bounds;
}

std::string fit_connections(ServerBounds& bounds, const ProgramOptions& options, std::size_t room) {
  if (room >= bounds.connections) {
    return {};
  }
  // Built before the bounds change, because it names the old number too: with 200 connections and
  // room for 50 it says 200 lowered to 50.
  std::string warning = "the limit of open files leaves room for " + std::to_string(room) +
                        " connections: --max-connections " + std::to_string(bounds.connections) +
                        " lowered to " + std::to_string(room) + " (raise the limit with ulimit -n)";
  bounds.connections = room;
  // A derived share belongs to the old total and would be too large for the new one, so it is
  // worked out again.
  if (options.per_address == 0) {
    bounds.per_address = default_per_address(room);
  }
  return warning;
}

std::string read_font(const std::string& path) {
  // Binary mode keeps the font's bytes as they are on platforms that translate line ends in text
  // mode.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "tavweb: no font %s; the page uses the viewer's own fonts\n",
                 path.c_str());
    return {};
  }
  return std::string(std::istreambuf_iterator<char>(file), {});
}

int serve_board(const boost::asio::ip::tcp::endpoint& endpoint, const ServerBounds& bounds,
                const char* allowed_hosts, const MonitorSettings& settings, FileService& files,
                std::string_view system_dir, std::string font, ChangeWatch* watch,
                const std::string& notice, std::vector<BoardListener*> listeners,
                ReplySource* more) {
  // Declared ahead of the signal set and the server, which use it, so that it is destroyed after
  // them.
  boost::asio::io_context io;
  try {
    // Taken before the first refresh, which on a big board is long: a stop asked for
    // during it ends the run as any other stop does, the record's last writes kept.
    boost::asio::signal_set stop_signals(io);
    add_stop_signals(stop_signals);
    // The handler runs only inside io.run(), so a signal that comes during the server's
    // construction waits and then ends run() at once.
    stop_signals.async_wait([&io](boost::system::error_code, int) { io.stop(); });
    ServedHosts hosts(endpoint, allowed_hosts != nullptr ? allowed_hosts : "");
    RefreshingServer service(io, endpoint, bounds, std::move(hosts), settings, files,
                             std::string(system_dir), std::move(font), watch,
                             BoardListeners(std::move(listeners)), ReadPace(), more);
    // The server is asked for its endpoint because a port of 0 becomes a real number only once the
    // socket is bound.
    const std::vector<std::string> urls =
        page_urls(service.server().endpoint(), machine_addresses());
    std::printf("tavweb: serving the board at %s\n", urls.front().c_str());
    for (std::size_t i = 1; i < urls.size(); ++i) {
      std::printf("tavweb: and at %s\n", urls[i].c_str());
    }
    if (!notice.empty()) {
      std::printf("tavweb: %s\n", notice.c_str());
    }
    // Output to a pipe or file is buffered in full, so without this the address could stay unseen
    // for as long as run() blocks.
    std::fflush(stdout);
    io.run();
    if (!service.finish_reads(std::chrono::seconds(1))) {
      // A read of the board hangs (a dead network share): the process ends without
      // it, before anything it reads through is gone.
      std::fprintf(stderr, "tavweb: a read of the board still hangs; stopped without it\n");
      // _Exit runs no destructors and need not flush the streams, so they are flushed by hand
      // first. The status is still 0, as for other stops by a signal.
      std::fflush(nullptr);
      std::_Exit(0);
    }
  } catch (const boost::system::system_error& failure) {
    // The stream operator writes address and port together, with brackets around IPv6, as in
    // [::1]:80.
    std::ostringstream where;
    where << endpoint;
    std::fprintf(stderr, "tavweb: cannot listen on %s: %s\n", where.str().c_str(),
                 failure.code().message().c_str());
    return 1;
  }
  return 0;
}

}  // namespace tav::web
