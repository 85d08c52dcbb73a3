// The host values and terminal style of a program that runs on a POSIX terminal in
// the BBS host's place, from its command line and its environment:
//
//   --system-dir DIR   the board's system directory; else $PROBOARD; else "."
//   --config-dir DIR   where tavlix.ini is; else the system directory
//   --nodes N          nodes of the board, 1-65535; else the whole 64-byte records of
//                      ONLINE.PRO (found in any letter case), at least 1
//   --charset utf8|cp437|ascii   how texts reach the terminal; else utf8 in a UTF-8
//                      locale, ascii in any other
//   --help, --version
//
// Options take their value as the next argument or after "=". NO_COLOR set and not
// empty turns colours off. A program with options of its own (tavset) offers each
// argument to parse_host_option first and handles those it declines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/terminal_output.h"
#include "host/host.h"

namespace tav {

struct HostOptions {
  std::optional<std::string> system_dir;
  std::optional<std::string> config_dir;
  std::optional<std::uint16_t> nodes;
  std::optional<Charset> charset;
  bool help = false;
  bool version = false;
};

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

/// The value of option `name` at `arguments[index]`, given as "--name=value" or as the
/// next argument: the count of arguments used (1 or 2), 0 when the argument is not this
/// option, -1 when its value is missing (`error` then says so).
int option_value(int count, char** arguments, int index, std::string_view name, std::string& value,
                 std::string& error);

/// Takes the host option at `arguments[index]`, with its value: the count of arguments
/// used (1 or 2), 0 when it is no host option, -1 when it is one but wrongly given
/// (`error` then says why).
int parse_host_option(int count, char** arguments, int index, HostOptions& options,
                      std::string& error);

/// The lines of a usage text that describe the host options.
const char* host_options_usage();

struct HostSetup {
  HostValues values;
  TerminalStyle style;
};

/// The host values and terminal style for `options` in `environment`; false with
/// `error` when a directory does not exist or a name is too long.
bool resolve_host_setup(const HostOptions& options, const HostEnvironment& environment,
                        HostSetup& setup, std::string& error);

}  // namespace tav
