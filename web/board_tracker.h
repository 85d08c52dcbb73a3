// The board as the web serves it: every node of LINES, read once per refresh however
// many viewers there are, with the moment each line's texts last changed. The texts
// are the monitor's own view of each line, except that a log file's error text (it
// names a path on this machine) is served as LOGDEFAULT.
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

/// What a line showed before a refresh changed its texts.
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

  /// Reads every node's line at `now`: the nodes whose texts or staleness changed
  /// since the last refresh (every node at the first).
  std::vector<int> refresh(std::time_t now);

  const std::vector<WebLine>& lines() const { return lines_; }
  /// Node `node`'s line; node counted from 1, at most LINES.
  const WebLine& line(int node) const { return lines_[std::size_t(node - 1)]; }
  /// What the lines whose texts the last refresh changed showed before, in node
  /// order (none at the first refresh).
  const std::vector<ReplacedTexts>& replaced() const { return replaced_; }
  /// The time of the last refresh.
  std::time_t read_time() const { return read_time_; }
  const MonitorSettings& settings() const { return settings_; }

 private:
  /// What the web shows of `view`, read at `now`.
  WebLine web_line(const LineView& view, std::time_t now) const;

  const MonitorSettings& settings_;
  FileService& files_;
  std::string system_dir_;
  std::vector<WebLine> lines_;
  std::vector<ReplacedTexts> replaced_;
  std::time_t read_time_ = 0;
};

}  // namespace tav::web
