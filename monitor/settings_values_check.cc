// The settings check's second step: values the monitor reads as given but cannot use
// as the sysop meant them.
#include "core/format.h"
#include "monitor/check_steps.h"

namespace tav {
namespace {

// VISIBLE is judged by the value as given, LINES by the settings in use. At most one finding comes
// up for each key: LINES cannot exceed the node count and be below 1 at once.
void check_node_range(CheckContext& context) {
  const MonitorSettings& settings = context.input.settings;
  // A value below 1 is reported only when the key has a line of its own; line_of gives 0 for a key
  // without one.
  if (context.visible_given < 1 && context.key_lines.line_of(kVisibleKey) != 0) {
    Finding finding = context.about(Severity::problem, kVisibleKey);
    format_text(finding.what.sink(), "VISIBLE is %d: no display line", int(context.visible_given));
    finding.instead.assign("it shows the clock and no node, and reads no line's keys");
    format_text(finding.mend.sink(), "give the display lines from 1 to %d, e.g. VISIBLE=8",
                kMaxDisplayLines);
    context.sink.add(finding);
  } else if (context.visible_given > kMaxDisplayLines) {
    Finding finding = context.about(Severity::problem, kVisibleKey);
    format_text(finding.what.sink(), "VISIBLE is %d, more lines than a screen has",
                int(context.visible_given));
    format_text(finding.instead.sink(), "it shows %d lines", kMaxDisplayLines);
    format_text(finding.mend.sink(), "give at most VISIBLE=%d, and scroll through the rest",
                kMaxDisplayLines);
    context.sink.add(finding);
  }
  const unsigned nodes = context.input.values.node_count;
  // The cast keeps the comparison signed. Compared as unsigned, LINES=-1 would become 4294967295
  // and be reported here as too many nodes; as it is, it falls to the test for values below 1.
  if (settings.LINES > std::int32_t(nodes)) {
    Finding finding = context.about(Severity::problem, kLinesKey);
    format_text(finding.what.sink(),
                "LINES is %ld, more than the board's %u node%s (ONLINE.PRO's records, or --nodes)",
                long(settings.LINES), nodes, nodes == 1 ? "" : "s");
    // With 4 nodes and LINES=6 this names nodes 5-6, the part of the range beyond the board.
    format_text(finding.instead.sink(), "it scrolls on through nodes %u-%ld, which show as free",
                nodes + 1, long(settings.LINES));
    format_text(finding.mend.sink(),
                "LINES=%u, or leave it out (every node of the board); give the board's nodes with "
                "--nodes when ONLINE.PRO has fewer records",
                nodes);
    context.sink.add(finding);
  }
  if (settings.LINES < 1) {
    Finding finding = context.about(Severity::problem, kLinesKey);
    format_text(finding.what.sink(), "LINES is %d: no node in the scrolling range",
                int(settings.LINES));
    finding.instead.assign(
        "the display lines show nodes 1 on, never scroll, and no LOGFILE is read");
    format_text(finding.mend.sink(), "give the board's nodes, e.g. LINES=%u",
                unsigned(context.input.values.node_count));
    context.sink.add(finding);
  }
}

// The three keys are tested independently, so one pass can report all of them.
void check_timing(CheckContext& context) {
  const MonitorSettings& settings = context.input.settings;
  if (settings.DELAY < 1) {
    Finding finding = context.about(Severity::problem, kDelayKey);
    format_text(finding.what.sink(), "DELAY is %d", int(settings.DELAY));
    finding.instead.assign(
        "the board is read again at every pass of about 1 ms, which keeps the machine and its "
        "disk busy");
    finding.mend.assign(
        "give the passes between refreshes, 1 to 32767: DELAY=1000 is about a second");
    context.sink.add(finding);
  }
  // Tested on the value as given, because a negative one counts as 0, which is a valid setting and
  // would look like a deliberate "off".
  if (context.stale_given < 0) {
    Finding finding = context.about(Severity::problem, kStaleKey);
    format_text(finding.what.sink(), "STALE is %ld, below 0", long(context.stale_given));
    finding.instead.assign("it counts as 0: no line is ever marked stale");
    finding.mend.assign("give the minutes, or 0 to turn it off");
    context.sink.add(finding);
  }
  // Any other value still turns the watch on, so WATCH=30 works but probably not as meant: the
  // finding points to DELAY for a time.
  if (settings.WATCH != 0 && settings.WATCH != 1) {
    Finding finding = context.about(Severity::problem, kWatchKey);
    format_text(finding.what.sink(), "WATCH is %d: the watch is on (1) or off (0), not a time",
                int(settings.WATCH));
    finding.instead.assign("any value but 0 turns it on: a change shows soon after it happens");
    format_text(finding.mend.sink(),
                "WATCH=1 for the watch, WATCH=0 for the refresh every DELAY (%ld passes) alone",
                long(settings.DELAY));
    context.sink.add(finding);
  }
}

// Finds the first pair number that lacks a line, reports that pair if half of it is there, then
// reports every line numbered after it. With pairs 1 and 3 whole and nothing for 2, the gap is 2:
// pair 2 itself gives no finding, while LOGKEY3 and LOGMSG3 give one each.
void check_log_keys(CheckContext& context) {
  const KeyLines& lines = context.key_lines;
  int gap = 0;  // the first pair that is not whole
  // Pairs count from 1, so 0 can stand for "no gap"; the loop ends as soon as one is found.
  for (int n = 1; n <= kMaxLogKeys && gap == 0; ++n) {
    if (lines.line_of(kLogKeyKey, n) == 0 || lines.line_of(kLogMsgKey, n) == 0) {
      gap = n;
    }
  }
  if (gap == 0) {
    return;
  }
  // At most one of the two is true, since the pair at the gap is not whole. Both are false when it
  // is missing altogether, which is also how an ordinary list ends, so that alone is no problem.
  const bool keyword_alone = lines.line_of(kLogKeyKey, gap) != 0;
  const bool message_alone = lines.line_of(kLogMsgKey, gap) != 0;
  if (keyword_alone || message_alone) {
    Finding finding =
        context.about(Severity::problem, keyword_alone ? kLogKeyKey : kLogMsgKey, gap);
    format_text(finding.what.sink(), "%s%d has no %s%d", keyword_alone ? "LOGKEY" : "LOGMSG", gap,
                keyword_alone ? "LOGMSG" : "LOGKEY", gap);
    finding.instead.assign("the pair is not used, nor any pair after it");
    format_text(finding.mend.sink(), "give both %s%d and %s%d", "LOGKEY", gap, "LOGMSG", gap);
    context.sink.add(finding);
  }
  for (int n = gap + 1; n <= kMaxLogKeys; ++n) {
    // Keyword and message are looked up separately, so a half pair after the gap is reported too.
    for (const SettingKey* key : {&kLogKeyKey, &kLogMsgKey}) {
      if (lines.line_of(*key, n) == 0) {
        continue;
      }
      Finding finding = context.about(Severity::problem, *key, n);
      format_text(finding.what.sink(), "the pairs stop at the first gap: pair %d is not whole",
                  gap);
      finding.instead.assign("this line is never read");
      format_text(finding.mend.sink(), "number the pairs from 1 without a gap (this one as %d)",
                  gap);
      context.sink.add(finding);
    }
  }
}

/// With LOGNAME set, a node of the scrolling range without a LOGFILE shows LOGDEFAULT
/// while LOGNAME is on it, not its activity file.
void check_nodes_without_log(CheckContext& context, int log_nodes) {
  const MonitorSettings& settings = context.input.settings;
  NumberRuns without_log;
  // `log_nodes` must not exceed kMaxLogNodes, as the caller ensures: node n's path is at index n -
  // 1 of the table.
  for (int n = 1; n <= log_nodes; ++n) {
    if (settings.LOGFILE[n - 1].empty()) {
      without_log.add(n);
    }
  }
  // Nodes past the table have no entry to look at, so they are not in `without_log` and need their
  // own wording.
  const bool beyond_table = settings.LINES > kMaxLogNodes;
  if (without_log.count() == 0 && !beyond_table) {
    return;
  }
  Finding finding = context.about(Severity::problem, kLogNameKey);
  if (without_log.count() != 0) {
    format_text(finding.what.sink(), "LOGNAME is set, but %s %s no LOGFILE",
                without_log.c_str("node", "nodes"), without_log.count() == 1 ? "has" : "have");
    if (beyond_table) {
      append_formatted(finding.what.sink(), ", nor can nodes %d-%ld (LOGFILE goes up to %d)",
                       kMaxLogNodes + 1, long(settings.LINES), kMaxLogNodes);
    }
  } else {
    format_text(finding.what.sink(),
                "LOGNAME is set, but nodes %d-%ld can have no LOGFILE (it goes up to %d)",
                kMaxLogNodes + 1, long(settings.LINES), kMaxLogNodes);
  }
  finding.instead.assign("while LOGNAME is on such a node it shows LOGDEFAULT (");
  append_quoted(finding.instead.sink(), settings.LOGDEFAULT.view());
  finding.instead.append("), not its activity file");
  // A LOGFILE is suggested only if some node within the table lacks one; for nodes beyond it
  // LOGDEFAULT is the only remedy. If nodes 2 and 5 lack theirs, the text names LOGFILE2 "and the
  // others".
  if (without_log.count() != 0) {
    format_text(finding.mend.sink(), "give LOGFILE%d", without_log.first());
    if (without_log.count() > 1) {
      append_formatted(finding.mend.sink(), " and the others");
    }
    finding.mend.append(" their logs, or set LOGDEFAULT to what such a node should show");
  } else {
    finding.mend.assign("set LOGDEFAULT to what such a node should show");
  }
  context.sink.add(finding);
}

void check_logs(CheckContext& context) {
  const MonitorSettings& settings = context.input.settings;
  if (settings.LOGSIZE < 0) {
    Finding finding = context.about(Severity::problem, kLogSizeKey);
    format_text(finding.what.sink(), "LOGSIZE is %ld", long(settings.LOGSIZE));
    finding.instead.assign("no log is read: every LOGNAME line shows LOGDEFAULT");
    finding.mend.assign("give the bytes read at a log's end, 1 to 32767 (1000 if not given)");
    context.sink.add(finding);
  }
  // Limits the loops to nodes that are both in the scrolling range and in the table. With LINES=3
  // a LOGFILE5 is neither probed nor counted as given; with LINES below 1 no path is looked at.
  const int log_nodes = settings.LINES < kMaxLogNodes ? int(settings.LINES) : kMaxLogNodes;
  bool any_log = false;
  for (int n = 1; n <= log_nodes; ++n) {
    const auto& path = settings.LOGFILE[n - 1];
    if (path.empty()) {
      continue;
    }
    // Set before the probe, so that a log that cannot be read still counts as given for the
    // LOGNAME note below.
    any_log = true;
    ReasonText reason;
    const FileProbe::State state = context.input.probe.probe(path.c_str(), reason.sink());
    if (state == FileProbe::State::readable) {
      continue;
    }
    Finding finding = context.about(Severity::problem, kLogFileKey, n);
    finding.what.assign("the log ");
    append_quoted(finding.what.sink(), path.view());
    // Readable logs have been skipped by now, so every state other than missing is worded as
    // unreadable.
    finding.what.append(state == FileProbe::State::missing ? " is not there" : " cannot be read");
    append_reason(finding.what.sink(), reason.view());
    format_text(finding.instead.sink(), "node %d shows \"cannot open ...\" while LOGNAME is on it",
                n);
    finding.mend.assign(
        "give the log's path as this system names it, readable by the monitor's user");
    context.sink.add(finding);
  }
  if (!settings.LOGNAME.empty()) {
    check_nodes_without_log(context, log_nodes);
  }
  // A note, unlike the other findings here, which are problems: the paths may be in order and are
  // just not used.
  if (any_log && settings.LOGNAME.empty()) {
    Finding finding = context.about(Severity::note, kLogNameKey);
    finding.what.assign("LOGFILE is given but LOGNAME is empty");
    finding.instead.assign("no log is ever read");
    finding.mend.assign("LOGNAME=No User OnLine takes every free node's activity from its log");
    context.sink.add(finding);
  }
}

}  // namespace

// The calls' order is the order in which findings reach the sink. The steps pass nothing to each
// other, and a finding in one does not stop the next.
void check_settings_values(CheckContext& context) {
  check_node_range(context);
  check_timing(context);
  check_log_keys(context);
  check_logs(context);
}

}  // namespace tav
