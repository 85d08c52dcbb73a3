#include "monitor/main_loop.h"

#include "monitor/idle.h"
#include "monitor/keys.h"
#include "monitor/monitor.h"
#include "monitor/screen.h"

namespace tav {
namespace {

/// Makes the next pass refresh at once, every field drawn plainly.
void redraw_now(const MonitorSettings& settings, MonitorState& state, Screen& screen) {
  state.pass_counter = settings.DELAY + 1;
  screen.reset_signatures();
}

/// Reads at most one key and carries out its command.
void poll_keys(KeyReader& keys, const MonitorSettings& settings, MonitorState& state,
               Screen& screen) {
  switch (keys.read_key()) {
    case kKeyEnter:
    case kKeyEsc:
      state.quit_requested = true;
      break;
    case '2':
    case kKeyDown:
      if (state.scroll_offset + settings.VISIBLE < settings.LINES) {
        ++state.scroll_offset;
        redraw_now(settings, state, screen);
      }
      break;
    case '8':
    case kKeyUp:
      if (state.scroll_offset > 0) {
        --state.scroll_offset;
        redraw_now(settings, state, screen);
      }
      break;
    default:
      break;
  }
}

}  // namespace

int monitor_main(MonitorServices& services, int /*argument_count*/, char** /*arguments*/) {
  Host& host = services.host;
  IdleRelease idle(services.interrupts);
  idle.detect_multitasker();
  KeyReader keys(host);
  keys.install_key_hook();
  const MonitorSettings settings = read_settings(host);
  MonitorState state;
  Screen screen(services, settings);
  host.host_announce(kAnnounceAddOnName, "tavlix");
  redraw_now(settings, state, screen);  // the first pass refreshes at once

  while (!state.quit_requested) {
    poll_keys(keys, settings, state, screen);
    idle.release_time_slice();
    if (state.pass_counter >= settings.DELAY) {
      screen.refresh_screen(state.scroll_offset);
      state.pass_counter = 0;
    }
    host.host_pause(1);
    state.pass_counter += 1;
  }
  keys.remove_key_hook();
  return 0;
}

}  // namespace tav
