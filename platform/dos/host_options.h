// The host values of a DOS program that runs in the BBS host's place (tavlix and
// tavset started from a menu entry as DOS programs), from its command line and the
// environment. Option names ignore letter case; a value follows after "=" or ":", or
// as the next argument for the long forms:
//
//   --system-dir DIR  /S:DIR      the board's system directory; else PROBOARD; else
//                                 the current directory
//   --config-dir DIR  /C:DIR      where tavlix.ini is; else the system directory
//   --nodes N         /NODES:N    nodes of the board, 1-65535; else the 64-byte
//                                 records of ONLINE.PRO, at least 1
//   --node N          /N:N        the node the program runs for (tavset), 1-65535
//   --dropfile PATH   /D:PATH     take that node from a DOOR.SYS drop file (tavset)
//   --help            /? /H
#pragma once

#include <string_view>

#include "core/file_service.h"
#include "core/text.h"
#include "host/host.h"

namespace tav::dos {

using MessageText = Text<160>;

/// What the options said; the texts are views of the arguments, which outlive it.
struct DosHostOptions {
  std::string_view system_dir;
  bool has_system_dir = false;
  std::string_view config_dir;
  bool has_config_dir = false;
  std::uint16_t nodes = 0;  ///< 0: count the records of ONLINE.PRO
  std::uint16_t node = 0;   ///< 0: not given
  std::string_view dropfile;
  bool has_dropfile = false;
  bool help = false;
};

/// Takes the option at `arguments[index]` with its value: the arguments used (1 or
/// 2), 0 when it is none of the options above (or --node and --dropfile where
/// `takes_node` is false), -1 when it is one but wrongly given (`error` then says why).
int parse_dos_host_option(int count, const char* const* arguments, int index, bool takes_node,
                          DosHostOptions& options, MessageText& error);

/// Writes a usage text to standard output: `head`, the lines that describe the
/// options above (without --node), then `tail`.
void write_dos_usage(const char* head, const char* tail);

/// Writes "`program`: `error`" and a hint at "`program` /?" to standard error.
void write_dos_usage_error(const char* program, std::string_view error);

/// The host values for `options` and the environment's PROBOARD: directories end in a
/// backslash (or in ":" for a drive's current directory). False with `error` when a
/// directory does not exist or is too long.
bool resolve_dos_host_values(const DosHostOptions& options, FileService& files, HostValues& values,
                             MessageText& error);

}  // namespace tav::dos
