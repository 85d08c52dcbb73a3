// The host values a program of the suite run in the BBS host's place works out for
// itself: its directories in one order of defaults (the option, then PROBOARD when set
// and not empty, then the current directory), each joined to its file names as
// join_directory says, the board's node count, and the node of a drop file.
// The platform adds only what is its own (its separator, asking whether a directory
// exists, reading PROBOARD).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/file_service.h"
#include "core/path_text.h"
#include "core/program_options.h"

namespace tav {

/// The four values the host sets before an add-on's entry runs.
struct HostValues {
  std::uint16_t node_number = 1;  ///< the node the add-on runs on
  PathText system_dir;            ///< ends in a separator; file names are appended directly
  std::uint16_t node_count = 1;   ///< nodes the host is set up for
  PathText config_dir;            ///< ends in a separator; holds tavlix.ini
};

enum class DirectoryState { directory, missing, not_a_directory };

/// What a platform tells about its directories.
struct DirectoryRules {
  /// What the platform puts between a directory and a file name (join_directory).
  char separator;
  /// The name of the current directory, ending in the separator (or empty).
  std::string_view current_directory;
  /// What `directory` (ending in the separator, or empty) names.
  DirectoryState (*state)(const PathText& directory);
};

/// The longest directory name taken: room is left behind it for an 8.3 file name.
inline constexpr std::size_t kLongestDirectory = PathText::capacity - 12;

/// The host values for `options` read by `rules`, the value of PROBOARD (null when it
/// is not set) and the records of the on-line list read through `files`: directories
/// end in a separator; the node is options.node when given. False with `error` when a
/// directory is empty, missing or too long (see OptionRules::writes_into_system_dir).
bool resolve_host_values(const OptionRules& rules, const ProgramOptions& options,
                         const DirectoryRules& directories, const char* proboard,
                         FileService& files, HostValues& values, OptionMessage& error);

/// Sets the node of `values` from line 4 of the drop file options.dropfile names,
/// read through `files`, when one is given (tavset): false with `error` when it names
/// no node.
bool take_drop_file_node(const ProgramOptions& options, FileService& files, HostValues& values,
                         OptionMessage& error);

}  // namespace tav
