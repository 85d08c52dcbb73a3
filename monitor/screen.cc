#include "monitor/screen.h"

#include "core/format.h"
#include "monitor/log_activity.h"
#include "monitor/node_status.h"

namespace tav {
namespace {

using FieldText = Text<kMaxFieldLength + 1>;

constexpr std::uint8_t kFlashColours[] = {1, 9, 3, 11};
constexpr std::uint32_t kFlashStepMs = 75;

void draw_clock(MonitorServices& services, const MonitorSettings& settings) {
  const LocalTime now = services.clock.local_time();
  Text<9> clock;
  format_text(clock.sink(), "%02d:%02d:%02d", now.hours, now.minutes, now.seconds);
  services.host.host_goto(settings.TIMEX, settings.TIMEY);
  services.host.host_colour(settings.TIMECOLOR);
  services.host.host_print("%s", clock.c_str());
}

/// Pads and cuts `text` to `length`; -1 leaves it as it is.
void fit_to_length(FieldText& text, int length) {
  if (length != -1) {
    text.pad_to(std::size_t(length));
    text.cut_to(std::size_t(length));
  }
}

/// Shows `text` at `column`, `row` in `colour`.
void show_at(Host& host, int column, int row, std::uint8_t colour, const char* text) {
  host.host_colour(colour);
  host.host_goto(column, row);
  host.host_print("%s", text);
}

/// Shows `text` at `column`, `row` in blue, light blue, cyan and light cyan, 75 ms
/// each, then in `final_colour`.
void flash_text(Host& host, int column, int row, const char* text, std::uint8_t final_colour) {
  for (std::uint8_t colour : kFlashColours) {
    show_at(host, column, row, colour, text);
    host.host_pause(kFlashStepMs);
  }
  show_at(host, column, row, final_colour, text);
}

/// Draws `text` plainly when the field was never drawn, flashes it when it differs
/// from the text last drawn, and leaves the screen alone otherwise.
void draw_if_changed(Host& host, DrawnField& last, const FieldText& text, int column, int row,
                     std::uint8_t colour) {
  if (!last.drawn) {
    show_at(host, column, row, colour, text.c_str());
  } else if (last.text != text) {
    flash_text(host, column, row, text.c_str(), colour);
  } else {
    return;
  }
  last.drawn = true;
  last.text = text;
}

void refresh_line(MonitorServices& services, const MonitorSettings& settings, MonitorState& state,
                  int line) {
  Host& host = services.host;
  const LineLayout& layout = settings.layout[line - 1];
  const int node = line + state.scroll_offset;
  NodeStatus status(services.files, host.values().system_dir.view());

  if (state.last_drawn_offset != state.scroll_offset) {
    host.host_goto(layout.NODEX, layout.NODEY);
    host.host_colour(layout.NODECOLOR);
    host.host_print("%2d", node);
  }

  NodeName name;
  status.read_node_name(node, name);
  FieldText field(name.view());
  NodeActivity override_activity;
  if (!settings.LOGNAME.empty() && equals_ignoring_case(field.view(), settings.LOGNAME.view())) {
    derive_log_activity(settings, services.files, node, override_activity.sink());
  }
  if (!settings.HIDEUSER.empty() && equals_ignoring_case(field.view(), settings.HIDEUSER.view())) {
    field.assign(settings.HIDENAME.view());
    override_activity.assign(settings.HIDEACTI.view());
  }
  fit_to_length(field, layout.NAMELENGTH);
  draw_if_changed(host, state.name_drawn[line - 1], field, layout.NAMEX, layout.NAMEY,
                  layout.NAMECOLOR);

  if (override_activity.empty()) {
    NodeActivity activity;
    status.read_node_activity(node, activity);
    field.assign(activity.view());
  } else {
    field.assign(override_activity.view());
  }
  fit_to_length(field, layout.ACTILENGTH);
  draw_if_changed(host, state.activity_drawn[line - 1], field, layout.ACTIX, layout.ACTIY,
                  layout.ACTICOLOR);
}

}  // namespace

void refresh_screen(MonitorServices& services, const MonitorSettings& settings,
                    MonitorState& state) {
  draw_clock(services, settings);
  for (int line = 1; line <= settings.VISIBLE; ++line) {
    refresh_line(services, settings, state, line);
  }
  state.last_drawn_offset = state.scroll_offset;
}

}  // namespace tav
