// tavweb.exe: the board's live page for web browsers on Windows, beside tavlix.exe.
// It finds the board and reads TAVLIX.INI as tavlix.exe does, with the DOS forms of
// the options and --listen, then serves the page until Ctrl-C, Ctrl-Break or the
// console's closing. With WATCH, a change notification on the board's directory has
// a change read soon after it happens, as in tavlix.exe. A socket is no file
// descriptor on Windows, so there is no descriptor limit to raise for the
// connections, as on POSIX; the page's CP437 font is DejaVuSansMono.ttf beside the
// program.
#include <windows.h>

#include <optional>
#include <string>

#include "core/config_file.h"
#include "core/config_lookup.h"
#include "monitor/settings.h"
#include "platform/posix/read_once_files.h"
#include "platform/windows/change_notification.h"
#include "platform/windows/host_options.h"
#include "platform/windows/process_arguments.h"
#include "platform/windows/standard_streams.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_files.h"
#include "web/web_program.h"

namespace {

/// The font file beside this program.
std::string font_path() {
  std::wstring path(32768, L'\0');
  const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
  path.resize(length);
  path.erase(path.find_last_of(L'\\') + 1);
  return tav::windows::utf8_of(path) + "DejaVuSansMono.ttf";
}

}  // namespace

int main() {
  const std::string tail = tav::web::web_help_tail();
  const tav::ProgramCall program = tav::web::web_program_call(tav::OptionStyle::windows, tail);
  tav::windows::ProcessArguments arguments;
  tav::windows::WindowsFileService files;
  tav::HostOptions options;
  tav::HostValues values;
  int status = tav::windows::read_windows_command_line(program, arguments.count(),
                                                       arguments.values(), files, options, values);
  if (status != tav::kGoOn) {
    return status;
  }
  tav::windows::StandardStreams messages;
  boost::asio::ip::tcp::endpoint endpoint;
  if (!tav::web::listen_endpoint(program, options.listen, messages, endpoint, status)) {
    return status;
  }
  tav::posix::ReadOnceFiles settings_file(files, tav::kConfigReadLimit);
  tav::FileConfigLookup config(settings_file, false);  // the texts as tavlix.exe takes them
  const tav::MonitorSettings settings = tav::read_settings(config, values);
  std::optional<tav::windows::ChangeNotification> watch;
  if (settings.WATCH != 0) {
    watch.emplace(values.system_dir.view());
  }
  return tav::web::serve_board(endpoint, tav::web::server_bounds(options), options.allow_host,
                               settings, files, values.system_dir.view(),
                               tav::web::read_font(font_path()), watch ? &*watch : nullptr, {});
}
