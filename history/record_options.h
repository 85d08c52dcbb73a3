// What the record's options say (--history, --no-history, --no-names, --keep-days,
// --forget): whether tavweb keeps a record, in which file, how; read once for every
// program that names the record.
#pragma once

#include <string>

#include "core/program_options.h"
#include "history/recorder.h"

namespace tav::history {

struct RecordChoice {
  bool keep = true;  ///< false: --no-history
  std::string path;  ///< --history, else the default; empty: no place for it
  RecordOptions options;
};

/// The choice `options` make, the record at `default_path` unless --history names
/// another; false with `error` for a wrong value or options that do not go together.
bool record_choice(const ProgramOptions& options, const std::string& default_path,
                   RecordChoice& choice, std::string& error);

}  // namespace tav::history
