// What a check of the monitor's settings and board reports: findings, each naming the
// file, the line and the key it concerns, what is wrong, what the monitor does
// instead and how to mend it. The checks produce them without touching a device; a
// platform prints them (and may add findings of its own to the same sink).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/input_text.h"
#include "core/text.h"
#include "monitor/setting_keys.h"

namespace tav {

enum class Severity : std::uint8_t {
  note,     ///< what the check read and how, for the report; nothing to mend
  problem,  ///< something the monitor shows wrongly or ignores
};

/// Room of one sentence of a finding: a quoted value, a path and words around them.
using FindingText = Text<384>;

struct Finding {
  Severity severity = Severity::problem;
  std::string_view file;  ///< the file concerned; empty when none
  int line = 0;           ///< its line, counted from 1; 0 when none (a default, a file)
  KeyName key;            ///< the key concerned; empty when none
  FindingText what;       ///< what is wrong, or for a note what was found
  FindingText instead;    ///< what the monitor does instead; may be empty
  FindingText mend;       ///< how to mend it; may be empty
};

/// Where findings go, in the order they are found.
class FindingSink {
 public:
  virtual ~FindingSink() = default;
  virtual void add(const Finding& finding) = 0;
};

/// What the checks need to know of a file beyond whether it opens: a platform tells
/// apart a file that is missing from one that is there but cannot be read, and why.
class FileProbe {
 public:
  enum class State : std::uint8_t { readable, missing, unreadable };
  virtual ~FileProbe() = default;
  /// Looks `path` up as the readers find files (its exact name, then ignoring letter
  /// case); when it is there but cannot be read, the reason goes to `reason`.
  virtual State probe(const char* path, TextSink reason) = 0;
  /// Replaces `found` by the path under which the readers find `path` (say,
  /// TAVLIX.INI for tavlix.ini); by `path` itself when there is no such file.
  virtual void find(const char* path, TextSink found) = 0;
};

/// Appends `text` (written in `encoding`) in double quotes, made code page 437 with
/// each control byte shown as "?", so that a value from a file can never act on the
/// terminal the report goes to.
void append_quoted(TextSink out, std::string_view text,
                   InputEncoding encoding = InputEncoding::cp437);

}  // namespace tav
