// tavweb's record of calls on POSIX (hosted/web_record.h): the SQLite file of
// history/ at the XDG state directory's default place or where --history says, the
// recorder hung on the refreshes, the record's pages, and --forget.
#pragma once

#include <memory>

#include "core/program_options.h"
#include "core/program_output.h"
#include "hosted/web_record.h"

namespace tav::posix {

/// The record `options` ask for (see Platform::open_record); messages go to `output`.
std::unique_ptr<WebRecord> open_posix_record(const ProgramCall& program,
                                             const ProgramOptions& options, ProgramOutput& output,
                                             int& status);

}  // namespace tav::posix
