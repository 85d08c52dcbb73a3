// What one display line shows, worked out from the settings and the node's files
// without drawing anything: the node number, the name and the activity after the
// disguise and log rules, both as the rules give them and fitted to the line's
// lengths. The screen draws these views; every other output of the board (a snapshot,
// the web page) takes its texts from here too, so none can ever show a node
// differently from the screen.
#pragma once

#include <string_view>

#include "core/file_service.h"
#include "core/text.h"
#include "monitor/field_length.h"
#include "monitor/log_activity.h"
#include "monitor/node_status.h"
#include "monitor/settings.h"

namespace tav {

struct LineView {
  int node = 0;  ///< the node the line shows
  /// The name after the disguise (HIDENAME for HIDEUSER), before NAMELENGTH.
  FieldText name;
  /// The activity after the disguise (HIDEACTI wins), the log rule (for LOGNAME) and
  /// the activity file, before ACTILENGTH.
  FieldText activity;
  FieldText fitted_name;      ///< `name` padded and cut to NAMELENGTH
  FieldText fitted_activity;  ///< `activity` padded and cut to ACTILENGTH
  /// True when `activity` is the log rule's "cannot open"/"error seeking" text, which
  /// names a path on this machine: an output that leaves the machine shows LOGDEFAULT
  /// in its place (outside/board_snapshot.h). Never shown anywhere by itself.
  bool activity_is_log_file_error = false;
  /// True when a board file could not be read for a reason that may pass (no
  /// descriptor left, an I/O error): the texts are the fallbacks, and an output that
  /// showed this node before keeps what it showed rather than call the node free.
  bool unread = false;
};

/// The layout of display line `line`: its table entry for lines 1 to the tables'
/// end, else one that leaves both texts unfitted.
const LineLayout& layout_of_line(const MonitorSettings& settings, int line);

/// The view of display line `line` (1 to VISIBLE: its lengths apply; a line beyond
/// the layout tables leaves the texts unfitted) showing node `node` (the screen's line
/// + scroll offset), read now through `status`, which reads the board's files for a
/// whole refresh of many lines (keeping the on-line list open meanwhile); `files`
/// reads the logs. Every failure is a fallback text, as on the screen. A log tail that
/// fits `tail_room` is read at once (see monitor/log_activity.h).
///
/// The rules, in order: the name is the on-line user's, or a free node's fake name, or
/// "No User OnLine". A name equal to LOGNAME (ignoring case) takes its activity from
/// the node's log. A name equal to HIDEUSER shows HIDENAME, and HIDEACTI as its
/// activity; this wins over the log rule, and an empty HIDEACTI leaves the activity
/// file's line. Otherwise the activity is line 1 of the node's activity file.
LineView view_line(const MonitorSettings& settings, FileService& files, NodeStatus& status,
                   int line, int node, TailRoom tail_room = {});

}  // namespace tav
