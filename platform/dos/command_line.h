// How the DOS programs read their command line and the host values (core/host_values.h): their
// directories end in a backslash (or in ":" for a drive's current directory), DOS
// tells whether a directory exists, the environment gives PROBOARD, and texts go to
// the standard handles.
#pragma once

#include <string_view>

#include "core/file_service.h"
#include "core/host_values.h"
#include "core/program_messages.h"

namespace tav::dos {

/// What `directory` (ending in the separator, or empty) names on this system.
DirectoryState directory_state(const PathText& directory);

/// Reads `program`'s command line into `options` and the host values into `values`
/// (directories from the options or PROBOARD, the on-line list read through `files`).
/// kGoOn when the program goes on; otherwise the ERRORLEVEL it ends with, after its
/// help, its version or a message about the wrong call on standard error. Its own
/// function, so that its buffers are off the stack before the program runs.
int read_dos_command_line(const ProgramCall& program, int count, const char* const* arguments,
                          FileService& files, ProgramOptions& options, HostValues& values);

}  // namespace tav::dos
