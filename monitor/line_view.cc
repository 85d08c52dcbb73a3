#include "monitor/line_view.h"

namespace tav {
namespace {

// An empty setting matches no name, so an unset LOGNAME or HIDEUSER switches its rule off.
bool names_user(const FieldText& name, std::string_view user) {
  return !user.empty() && equals_ignoring_case(name.view(), user);
}

}  // namespace

const LineLayout& layout_of_line(const MonitorSettings& settings, int line) {
  static constexpr LineLayout kUnfitted;  // both lengths -1
  const bool has_layout = line >= 1 && line <= kMaxDisplayLines;
  return has_layout ? settings.layout[line - 1] : kUnfitted;
}

LineView view_line(const MonitorSettings& settings, FileService& files, NodeStatus& status,
                   int line, int node, TailRoom tail_room) {
  LineView view;
  view.node = node;
  NodeName name;
  view.unread = !status.read_node_name(node, name);
  view.name.assign(name.view());

  NodeActivity override_activity;
  if (names_user(view.name, settings.LOGNAME.view())) {
    view.activity_is_log_file_error =
        derive_log_activity(settings, files, node, override_activity.sink(), tail_room) ==
        LogOutcome::file_error;
  }
  if (names_user(view.name, settings.HIDEUSER.view())) {
    view.name.assign(settings.HIDENAME.view());
    override_activity.assign(settings.HIDEACTI.view());
    view.activity_is_log_file_error = false;
  }
  if (override_activity.empty()) {
    NodeActivity activity;
    view.unread = !status.read_node_activity(node, activity) || view.unread;
    view.activity.assign(activity.view());
  } else {
    view.activity.assign(override_activity.view());
  }

  const LineLayout& layout = layout_of_line(settings, line);
  view.fitted_name = view.name;
  fit_to_length(view.fitted_name, layout.NAMELENGTH);
  view.fitted_activity = view.activity;
  fit_to_length(view.fitted_activity, layout.ACTILENGTH);
  return view;
}

}  // namespace tav
