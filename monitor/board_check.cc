// The settings check's board step: the on-line list and the activity files the
// monitor reads at every refresh.
#include <algorithm>

#include "core/board_files.h"
#include "core/format.h"
#include "monitor/check_steps.h"

namespace tav {
namespace {

// Has report_unreadable_online_list probe the list first and fill `path`; only a readable list is
// opened, and only for its size. An empty list leaves a rest of 0 and gives no finding.
void check_online_list(CheckContext& context) {
  PathText path;
  if (!report_unreadable_online_list(context.input.probe, context.input.values.system_dir.view(),
                                     context.sink, path)) {
    return;
  }
  FileService& files = context.input.files;
  const FileHandle list = files.open_read(path.c_str());
  // The probe's answer can be out of date by now: a failed open ends the step without a finding.
  if (list == kNoFile) {
    return;
  }
  const FilePosition size = files.size(list);
  files.close(list);
  const FilePosition rest = size % kOnlineRecordSize;
  if (rest == 0) {
    return;
  }
  Finding finding = context.about_file(Severity::problem, path.view());
  format_text(finding.what.sink(), "%ld bytes: not a whole number of %d-byte records", long(size),
              kOnlineRecordSize);
  // With records of R bytes, a list of 3R + 5 has a rest of 5: three nodes are whole, and node 4
  // (size / R + 1) is the one named.
  format_text(finding.instead.sink(), "its last %ld bytes are not read: node %ld shows as free",
              long(rest), long(size / kOnlineRecordSize + 1));
  finding.mend.assign(
      "the BBS writes this file: a cut one was left by a write that stopped, or is another "
      "file under its name");
  context.sink.add(finding);
}

// Counts the files that are there but cannot be read and keeps the first path and reason, so that
// a board with many of them gives one finding. A missing file is not counted.
void check_activity_files(CheckContext& context) {
  const HostValues& values = context.input.values;
  const MonitorSettings& settings = context.input.settings;
  const std::int32_t nodes =
      std::max({settings.LINES, settings.VISIBLE, std::int32_t(values.node_count)});
  int unreadable = 0;
  PathText first;
  ReasonText first_reason;
  for (std::int32_t node = 1; node <= nodes; ++node) {
    PathText path;
    if (!activity_file_path(path.sink(), values.system_dir.view(), node)) {
      continue;
    }
    ReasonText reason;
    if (context.input.probe.probe(path.c_str(), reason.sink()) != FileProbe::State::unreadable) {
      continue;
    }
    if (unreadable++ == 0) {
      first = path;
      first_reason = reason;
    }
  }
  report_unreadable_activity_files(unreadable, first.view(), first_reason.view(), context.sink);
}

}  // namespace

// True only for a readable list, whose path is left in `path` for the caller to open. False comes
// with a finding, except when online_list_path itself fails.
bool report_unreadable_online_list(FileProbe& probe, std::string_view system_dir, FindingSink& sink,
                                   PathText& path) {
  if (!online_list_path(path.sink(), system_dir)) {
    return false;
  }
  ReasonText reason;
  const FileProbe::State state = probe.probe(path.c_str(), reason.sink());
  if (state == FileProbe::State::readable) {
    return true;
  }
  PathText found;
  probe.find(path.c_str(), found.sink());
  Finding finding;
  // A missing list is named by the path asked for, an unreadable one by the path found, whose
  // letter case may differ. The finding only views these buffers, so a sink that keeps it must
  // copy the text within add.
  finding.file = state == FileProbe::State::missing ? path.view() : found.view();
  finding.what.assign(state == FileProbe::State::missing ? "no on-line list here"
                                                         : "the on-line list cannot be read");
  append_reason(finding.what.sink(), reason.view());
  finding.instead.assign("every node shows as free (\"No User OnLine\")");
  finding.mend.assign(state == FileProbe::State::missing
                          ? "give the board's system directory, where the BBS writes ONLINE.PRO"
                          : "let the monitor's user read it");
  sink.add(finding);
  return false;
}

void report_unreadable_activity_files(int count, std::string_view first, std::string_view reason,
                                      FindingSink& sink) {
  if (count == 0) {
    return;
  }
  Finding finding;
  finding.file = first;
  format_text(finding.what.sink(), "%d activity file%s cannot be read, the first this one", count,
              count == 1 ? "" : "s");
  append_reason(finding.what.sink(), reason);
  finding.instead.assign("their nodes show \"zur Zeit keine Info\" and no fake name");
  finding.mend.assign("let the monitor's user read them (the writers keep a file's permissions)");
  sink.add(finding);
}

void check_board(CheckContext& context) {
  check_online_list(context);
  check_activity_files(context);
}

}  // namespace tav
