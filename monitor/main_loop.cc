#include "monitor/main_loop.h"

#include "monitor/idle.h"
#include "monitor/keys.h"
#include "monitor/screen.h"

namespace tav {
namespace {

/// Makes the next pass refresh at once, every field drawn plainly.
void redraw_now(const MonitorSettings& settings, MonitorState& state, Screen& screen) {
  state.pass_counter = settings.DELAY + 1;
  screen.forget_field_texts();
}

/// Makes the next pass draw every field again, node numbers too.
void redraw_all(const MonitorSettings& settings, MonitorState& state, Screen& screen) {
  state.pass_counter = settings.DELAY + 1;
  screen.forget_screen();
}

/// How long the pass may wait: until the next refresh is due, at least one pass; a
/// single pass once the loop is about to end.
std::uint32_t pass_wait(const MonitorSettings& settings, const MonitorState& state) {
  const std::int32_t left = settings.DELAY - state.pass_counter;
  return left > 1 && !state.quit_requested ? static_cast<std::uint32_t>(left) : 1;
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
    case kRedrawKey:
      redraw_all(settings, state, screen);
      break;
    default:
      break;
  }
}

/// The pacing of a monitor without a change watch: DELAY alone. Its calls compile to
/// nothing, so a program that has no watch (DOS) carries no pacing code.
struct DelayAlone {
  static bool due(std::uint32_t) { return false; }
  static void refreshed(std::uint32_t, bool, bool) {}
  static std::uint32_t wait(std::uint32_t, std::uint32_t longest) { return longest; }
  static void waited(std::uint32_t) {}
};

template <class Pacing>
int run_monitor(MonitorServices& services, Pacing& pacing) {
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
  std::uint32_t now_ms = 0;             // the passes' milliseconds, for the pacing

  while (!state.quit_requested) {
    poll_keys(keys, settings, state, screen);
    idle.release_time_slice();
    const bool delay_due = state.pass_counter >= settings.DELAY;
    if (delay_due || pacing.due(now_ms)) {
      const bool flashed = screen.refresh_screen(state.scroll_offset);
      pacing.refreshed(now_ms, delay_due, flashed);
      state.pass_counter = 0;
    }
    // The passes count milliseconds: the host waits for many at once, up to the next
    // refresh, and counts the time since its last wait, so the refresh's own drawing
    // and flashes are in the count and a busy board keeps the period of DELAY ms. A
    // key ends the wait early, and so does news of a change while the pacing wants it.
    const std::uint32_t passed =
        host.host_wait_key(pacing.wait(now_ms, pass_wait(settings, state)));
    state.pass_counter += static_cast<std::int32_t>(passed);
    now_ms += passed;
    pacing.waited(now_ms);
  }
  keys.remove_key_hook();
  return 0;
}

}  // namespace

int monitor_main(MonitorServices& services, int /*argument_count*/, char** /*arguments*/) {
  DelayAlone pacing;
  return run_monitor(services, pacing);
}

#if __STDC_HOSTED__  // DOS has no change watch
int monitor_main(MonitorServices& services, ChangeRefresh& pacing) {
  return run_monitor(services, pacing);
}
#endif

}  // namespace tav
