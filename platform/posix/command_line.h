// How the POSIX programs read their command line and the host values (core/host_values.h): their
// directories end in "/", the environment gives PROBOARD, NO_COLOR and the locale's
// character set, and messages go to standard error.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/file_service.h"
#include "core/host_values.h"
#include "core/program_messages.h"
#include "core/terminal_output.h"
#include "platform/posix/standard_streams.h"

namespace tav::posix {

/// What `directory` (ending in the separator, or empty) names on this system.
DirectoryState directory_state(const PathText& directory);

/// What the environment says about the host and the terminal.
struct HostEnvironment {
  std::optional<std::string> proboard;  ///< $PROBOARD
  bool no_colour = false;               ///< NO_COLOR set and not empty
  std::string codeset;                  ///< the locale's character set, e.g. "UTF-8"

  /// The environment of this process; sets the locale's LC_CTYPE from it.
  static HostEnvironment current();
};

/// The character set a terminal of the locale codeset `codeset` takes by default: utf8
/// for UTF-8 (in any letter case, with or without the dash), else ascii, which sends
/// no byte above 127 that an 8-bit terminal could take for a control.
Charset charset_of_codeset(std::string_view codeset);

struct HostSetup {
  HostValues values;
  TerminalStyle style;
};

/// The host values and terminal style for `options`, read by `rules`, in
/// `environment`, the on-line list read through `files`; false with `error` when a
/// directory is empty, missing or too long.
bool resolve_host_setup(const OptionRules& rules, const ProgramOptions& options,
                        const HostEnvironment& environment, FileService& files, HostSetup& setup,
                        std::string& error);

/// Reads `program`'s command line into `options` and the host setup into `setup`
/// (from the options and this process's environment, the on-line list read through
/// `files`): kGoOn when the program goes on; otherwise the exit status it ends with,
/// after its help, its version or a message about the wrong call on standard error.
int read_command_line(const ProgramCall& program, int count, char** arguments, FileService& files,
                      ProgramOptions& options, HostSetup& setup);

}  // namespace tav::posix
