// How the Windows programs read their command line and the host values (core/host_values.h): they
// take the DOS forms (/N:3, /S:C:\PB) as the .COM programs do, with the long forms beside them;
// their directories end in a backslash (or in ":" for a drive's current directory); PROBOARD comes
// from the environment; messages go to standard error.
#pragma once

#include "core/file_service.h"
#include "core/host_values.h"
#include "core/program_messages.h"

namespace tav::windows {

/// What `directory` (ending in the separator, or empty) names on this system.
DirectoryState directory_state(const PathText& directory);

/// Reads `program`'s command line into `options` and the host values into `values`
/// (directories from the options or PROBOARD, the on-line list read through `files`).
/// kGoOn when the program goes on; otherwise the exit status it ends with, after its
/// help, its version or a message about the wrong call on standard error.
int read_windows_command_line(const ProgramCall& program, int count, const char* const* arguments,
                              FileService& files, ProgramOptions& options, HostValues& values);

}  // namespace tav::windows
