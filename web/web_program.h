// tavweb as a program, for each platform's entry: its help, how it reads its command
// line, and the run itself once the board and its settings are known: the page
// served until the program is stopped. What is the platform's own (reading the
// command line and the settings, the font's place, resource limits) stays in its
// entry.
#pragma once

#include <string>
#include <string_view>

#include <boost/asio/ip/tcp.hpp>

#include "core/file_service.h"
#include "core/program_messages.h"
#include "core/program_options.h"
#include "monitor/settings.h"
#include "web/board_listeners.h"
#include "web/http_server.h"
#include "web/news_wait.h"

namespace tav::web {

/// The exit status of a wrong option or directory.
inline constexpr int kWebWrongCall = 2;

/// The help after the options, which names the default address (and, with
/// `notifications`, what --notify-test ends with; with `recording`, the record).
std::string web_help_tail(bool notifications = false, bool recording = false);

/// How tavweb reads its command line in `style`; `help_tail` (web_help_tail()) must
/// outlive the result. With `notifications` (a build that sends them) it takes
/// --notify and --notify-test too, with `recording` (a build that keeps the record of
/// calls) the record's options.
ProgramCall web_program_call(OptionStyle style, const std::string& help_tail,
                             bool notifications = false, bool recording = false);

/// Where options.listen (the default when null) says to listen; false, after the
/// message about a wrong call of `program` through `output`, when it names no address.
bool listen_endpoint(const ProgramCall& program, const char* listen, ProgramOutput& output,
                     boost::asio::ip::tcp::endpoint& endpoint, int& status);

/// The bounds of the server, with --max-connections and --per-address of `options`
/// where given.
ServerBounds server_bounds(const ProgramOptions& options);

/// Lowers `bounds`' connections to `room`, those the system's limit of open files
/// leaves room for, with the share of one client when `options` gave none; gives the
/// warning that says so, empty when nothing is lowered.
std::string fit_connections(ServerBounds& bounds, const ProgramOptions& options, std::size_t room);

/// The font file at `path`; empty, with a note on standard error, when it cannot be
/// read (the page then uses the viewer's own fonts).
std::string read_font(const std::string& path);

/// Serves the board of `system_dir` as `settings` lay it out, read through `files`,
/// on `endpoint` within `bounds`, for this machine's names and those of
/// `allowed_hosts` (--allow-host, null when not given), until SIGINT or SIGTERM (and
/// SIGHUP where there is one) comes: 0 then, 1 when it cannot listen. With `watch`
/// (null: the DELAY refreshes alone) a change is read soon after it happens; `notice`,
/// when not empty, is said after the address served; `listeners` (which must outlive
/// the run) hear every refresh's call events; `more` (null: none; it must outlive the
/// run) answers the paths the board does not (the record's).
int serve_board(const boost::asio::ip::tcp::endpoint& endpoint, const ServerBounds& bounds,
                const char* allowed_hosts, const MonitorSettings& settings, FileService& files,
                std::string_view system_dir, std::string font, ChangeWatch* watch,
                const std::string& notice, std::vector<BoardListener*> listeners = {},
                ReplySource* more = nullptr);

}  // namespace tav::web
