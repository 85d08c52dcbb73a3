// The steps of the settings check and what they share: where each key stood in the
// settings file, and how a finding about a key is begun. Each step is one kind of
// check in a file of its own; check_monitor_setup (monitor/settings_check.cc) runs
// them in order.
#pragma once

#include <cstdint>
#include <string_view>  // std::size

#include "monitor/settings_check.h"

namespace tav {

/// The line on which each key of the table first stood in the settings file.
class KeyLines {
 public:
  /// The most numbers a numbered key is recorded for (the LOGFILE table's nodes).
  static constexpr int kNumbers = 32;

  /// The line where `key` (number `n`) first stood; 0 when it is not in the file or
  /// its number is beyond the recorded ones.
  int line_of(const SettingKey& key, int n = 0) const;
  /// Records `line` for `key` (number `n`) unless a line is recorded already: false
  /// when one is (the key is given again).
  bool record(const SettingKey& key, int n, int line);

 private:
  std::uint16_t lines_[std::size(kSettingKeys)][kNumbers + 1] = {};
};

struct CheckContext {
  const CheckInput& input;
  FindingSink& sink;
  PathText settings_path;  ///< the configuration directory and tavlix.ini
  bool settings_readable = false;
  KeyLines key_lines;
  /// VISIBLE as the file gives it, before the monitor holds it to its table's room.
  std::int32_t visible_given = 0;
  /// STALE as the file gives it, before the monitor takes a negative one as 0.
  std::int32_t stale_given = 0;

  /// A finding about `key` (number `n`) at the line where it stands in the settings
  /// file, or without a line when it is not there (the default holds).
  Finding about(Severity severity, const SettingKey& key, int n = 0) const;
  /// A finding about the file `file` as a whole.
  Finding about_file(Severity severity, std::string_view file) const;
};

/// Room for why a file cannot be read: the system's words, or a path and the rule
/// that refused it (platform/posix/guarded_open.h).
using ReasonText = FindingText;

/// Numbers of a finding (display lines, nodes) in runs: "line 3", "lines 1-2, 5".
class NumberRuns {
 public:
  /// Adds `number`, above every number added before.
  void add(int number);
  int first() const { return first_; }
  int last() const { return last_; }
  int count() const { return count_; }
  /// The noun, `one` or `many` as the count asks, a blank and the runs ("lines 9-12").
  const char* c_str(const char* one, const char* many);

 private:
  void end_run();

  Text<160> runs_;
  Text<176> text_;
  int first_ = 0;
  int last_ = 0;
  int run_start_ = 0;
  int count_ = 0;
};

/// Appends ": " and `reason` (why a file cannot be read) when there is one.
void append_reason(TextSink out, std::string_view reason);

/// Which settings file is read and how it is written; then each line: what is no
/// key, a key the monitor does not know or reads twice, a value it cuts or cannot
/// read as the key wants.
void check_settings_file(CheckContext& context);
/// Values the monitor reads but cannot use as meant: nothing shown, a refresh at
/// every pass, pairs of log keys after a gap, logs that cannot be opened.
void check_settings_values(CheckContext& context);
/// The screen: fields and the clock outside it, invisible in their colours, over each
/// other, or leaving the tail of a longer text behind.
void check_layout(CheckContext& context);
/// The board's files: the on-line list and the activity files.
void check_board(CheckContext& context);

}  // namespace tav
