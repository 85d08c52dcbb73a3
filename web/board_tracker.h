// The board as the web serves it: every node of LINES, with the moment each line's
// texts last changed. The texts are the monitor's own view of each line, except that a
// log file's error text (it names a path on this machine) is served as LOGDEFAULT.
//
// Reading and keeping are apart: read() reads some nodes' files and touches nothing the
// tracker holds, so that it may run on a thread of its own while the lines are served
// (a read that hangs on a dead network share then stalls nobody); take() puts what was
// read beside what was shown and tells which lines changed. A refresh reads as few
// nodes as the change watch allows; every line's staleness follows the clock alone.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "core/file_service.h"
#include "monitor/line_view.h"
#include "monitor/settings.h"

namespace tav::web {

/// What the web shows of one node; texts in code page 437.
struct WebLine {
  int node = 0;
  std::string name;             ///< before NAMELENGTH
  std::string activity;         ///< before ACTILENGTH
  std::string fitted_name;      ///< as the screen draws it
  std::string fitted_activity;  ///< as the screen draws it
  std::time_t since = 0;        ///< when name or activity last changed (first read)
  /// Unchanged for STALE minutes (STALE not 0), or its files cannot be read just now.
  bool stale = false;
  /// Its files could not be read at the last refresh: the texts are those read before.
  bool unread = false;
};

/// What a line showed before a take changed its texts.
struct ReplacedTexts {
  int node = 0;
  std::string name;
  std::string activity;
};

class BoardTracker {
 public:
  /// Watches the board in `system_dir` (ending in a separator) through `files`;
  /// nothing is read before the first refresh.
  BoardTracker(const MonitorSettings& settings, FileService& files, std::string system_dir);

  /// Reads nodes `nodes` (each 1 to LINES) now: their texts and whether they could be
  /// read (`since` and `stale` are the tracker's to set). Only the settings and the
  /// file service are used, so one read at a time may run on another thread while the
  /// tracker is used.
  std::vector<WebLine> read(const std::vector<int>& nodes) const;
  /// Takes the lines `read` at `now` (every node at the first take): the nodes whose
  /// texts or staleness changed, in the order read (every node at the first).
  std::vector<int> take(const std::vector<WebLine>& read, std::time_t now);
  /// Turns each line stale or fresh as `now` says: the nodes whose mark changed.
  std::vector<int> age(std::time_t now);
  /// Reads every node at `now`, takes them and ages every line: the nodes that
  /// changed, ascending.
  std::vector<int> refresh(std::time_t now);
  /// Marks `nodes` stale until they are read again: their read takes too long. The
  /// nodes whose mark changed.
  std::vector<int> mark_unread(const std::vector<int>& nodes);

  /// The earliest moment a line turns stale by STALE alone; 0 when none will.
  std::time_t next_stale_time() const;
  /// Every node, 1 to LINES.
  std::vector<int> every_node() const;
  /// The nodes whose last read failed for a reason that may pass (or hangs).
  std::vector<int> unread_nodes() const;

  const std::vector<WebLine>& lines() const { return lines_; }
  /// Node `node`'s line; node counted from 1, at most LINES.
  const WebLine& line(int node) const { return lines_[std::size_t(node - 1)]; }
  /// What the lines whose texts the last take changed showed before, by node (none
  /// after an age or a mark, which change no texts).
  const std::vector<ReplacedTexts>& replaced() const { return replaced_; }
  /// When the board was last taken as read.
  std::time_t read_time() const { return read_time_; }
  const MonitorSettings& settings() const { return settings_; }

 private:
  /// What the web shows of `view`.
  WebLine web_line(const LineView& view) const;
  /// Takes one node's read at `now` into its line: true when the line changed.
  bool take_line(const WebLine& read, std::time_t now);
  /// Whether node `node`'s line should show as stale at `now`.
  bool stale_at(const WebLine& line, std::time_t now) const;
  /// age() without forgetting what the take before it replaced.
  std::vector<int> age_lines(std::time_t now);

  const MonitorSettings& settings_;
  FileService& files_;
  std::string system_dir_;
  std::vector<WebLine> lines_;
  std::vector<ReplacedTexts> replaced_;
  std::time_t read_time_ = 0;
};

}  // namespace tav::web
