/*
 * Carries out the Windows side of the platform interface: command line, output, board watch,
 * terminal, screen size and font path. read_command_line comes first, since it stores the program
 * name that open_terminal puts into its error message. open_terminal starts the console session,
 * and the WindowsTerminal it returns ends it.
 */
#include "platform/windows/windows_platform.h"

#include <windows.h>

#include "platform/windows/change_notification.h"
#include "platform/windows/command_line.h"
#include "platform/windows/console_host.h"
#include "platform/windows/console_session.h"
#include "platform/windows/wide_text.h"

namespace tav::windows {
namespace {

/// The monitor's console: a ConsoleHost, with the console taken over while input or
/// output is one.
class WindowsTerminal : public MonitorTerminal {
 public:
  WindowsTerminal(const HostedSetup& setup, FileService& settings_file)
      : host_(setup.values, TextControls::as_glyphs, settings_file) {}
  // Covers a terminal dropped without finish(). It also runs after finish() and where no session
  // was started, so stop_console_session gets calls with nothing left to stop.
  ~WindowsTerminal() override { stop_console_session(); }

  Host& host() override { return host_; }
  void set_change_watch(ChangeWatch* watch) override {
    // The cast gives null for a null watch or one of another type; watch_board makes the type
    // expected here.
    host_.set_change_watch(dynamic_cast<const ChangeNotification*>(watch));
  }
  void finish() override {
    // The host finishes while the console session still lasts.
    host_.finish();
    stop_console_session();
  }
  bool draws_over_errors() const override {
    return is_console(::GetStdHandle(STD_OUTPUT_HANDLE)) &&
           is_console(::GetStdHandle(STD_ERROR_HANDLE));
  }

 private:
  ConsoleHost host_;
};

}  // namespace

int WindowsPlatform::read_command_line(const ProgramCall& program, ProgramOptions& options,
                                       HostedSetup& setup) {
  program_name_ = program.name;
  setup.snapshot_charset = Charset::cp437;
  return read_windows_command_line(program, arguments_.count(), arguments_.values(), files_,
                                   options, setup.values);
}

bool WindowsPlatform::write_output_bytes(std::string_view bytes, Charset charset) {
  return charset == Charset::utf8 ? write_standard_utf8(STD_OUTPUT_HANDLE, bytes)
                                  : write_standard(STD_OUTPUT_HANDLE, bytes);
}

std::unique_ptr<ChangeWatch> WindowsPlatform::watch_board(const MonitorSettings& settings,
                                                          std::string_view system_dir) {
  return std::make_unique<ChangeNotification>(settings, system_dir);
}

std::unique_ptr<MonitorTerminal> WindowsPlatform::open_terminal(const HostedSetup& setup,
                                                                FileService& settings_file) {
  // One console end is enough to need the session. With both redirected, none is started and the
  // terminal is made all the same.
  const bool console =
      is_console(::GetStdHandle(STD_INPUT_HANDLE)) || is_console(::GetStdHandle(STD_OUTPUT_HANDLE));
  if (console && !start_console_session()) {
    messages_.write_error(program_name_ + ": cannot set up the console\n");
    return nullptr;
  }
  return std::make_unique<WindowsTerminal>(setup, settings_file);
}

ScreenSize WindowsPlatform::screen_size() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(::GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
    // The window's edges are inclusive: Left 0 and Right 79 make 80 columns.
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    if (columns > 0 && rows > 0) {
      return {columns, rows};
    }
  }
  // Reached when output is redirected, as the query then fails.
  return {};
}

std::string WindowsPlatform::page_font_path() {
  std::wstring path(32768, L'\0');
  const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
  // The length is 0 on failure. The path is then empty, npos + 1 wraps to 0 below, and the bare
  // font name is returned.
  path.resize(length);
  path.erase(path.find_last_of(L'\\') + 1);
  return utf8_of(path) + "DejaVuSansMono.ttf";
}

}  // namespace tav::windows
