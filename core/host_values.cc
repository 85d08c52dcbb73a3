/*
 * Works out a program's directories, node count and node from its options, the environment and the
 * board's files. The system directory is settled first, since the configuration directory defaults
 * to it and the node count is read from the on-line list in it. The drop file is a separate step
 * that writes the same node number, so when the options give both a node and a drop file, the call
 * made last decides. Both steps return false with a message at the first failure, and values set
 * before that stay set.
 */
#include "core/host_values.h"

#include "core/board_files.h"
#include "core/drop_file.h"
#include "core/format.h"
#include "core/node_number.h"

namespace tav {
namespace {

/// How long a directory may be: every one must exist.
enum class DirectoryCheck {
  exists_with_room_for_names,  ///< it must leave room for an 8.3 name
  fits,                        ///< it must fit a path with the program's one file name
};

/// Replaces `out` by the directory `name` joined as join_directory joins it, checked
/// as `check` says.
bool take_directory(const char* what, std::string_view name, const DirectoryRules& rules,
                    DirectoryCheck check, PathText& out, TextSink error) {
  if (name.empty()) {
    format_text(error, "the %s directory name is empty", what);
    return false;
  }
  // The limit counts the separator that the join may add. With a path room of 257 characters, a
  // directory that must leave room for names may take 245.
  const std::size_t longest =
      check == DirectoryCheck::fits ? PathText::capacity : kLongestDirectory;
  PathText joined;
  if (!join_directory(joined, name, rules.separator) || joined.size() > longest) {
    format_text(error, "the %s directory name is too long (at most %u characters)", what,
                unsigned(longest));
    return false;
  }
  // Assigned before the check because the platform is asked about the joined form; a directory
  // that turns out missing therefore still stands in `out`.
  out = joined;
  switch (rules.state(out)) {
    case DirectoryState::directory:
      return true;
    case DirectoryState::missing:
      format_text(error, "the %s directory \"%s\" does not exist", what, out.c_str());
      return false;
    case DirectoryState::not_a_directory:
      format_text(error, "\"%s\" is not a directory (given as the %s directory)",
                  PathText(name).c_str(), what);
      return false;
  }
  return false;
}

/// The whole records of the on-line list in `system_dir`, at least 1.
std::uint16_t counted_nodes(FileService& files, std::string_view system_dir) {
  PathText path;
  if (!online_list_path(path.sink(), system_dir)) {
    return 1;
  }
  const FileHandle file = files.open_read(path.c_str());
  if (file == kNoFile) {
    return 1;
  }
  const FilePosition size = files.size(file);
  files.close(file);
  // Division drops a partial last record: 212 bytes of 64-byte records give 3. The bounds are
  // applied at full width, before narrowing, so 65536 records give 65535 and not 0.
  const auto records = size / kOnlineRecordSize;
  return records < 1                    ? 1
         : records > kHighestNodeNumber ? kHighestNodeNumber
                                        : std::uint16_t(records);
}

}  // namespace

bool resolve_host_values(const OptionRules& rules, const ProgramOptions& options,
                         const DirectoryRules& directories, const char* proboard,
                         FileService& files, HostValues& values, OptionMessage& error) {
  const TextSink message = error.sink();
  const DirectoryCheck system_check = rules.writes_into_system_dir
                                          ? DirectoryCheck::fits
                                          : DirectoryCheck::exists_with_room_for_names;
  // An option given with an empty name is an error and does not fall back to PROBOARD, whereas an
  // empty PROBOARD counts as not set.
  if (options.system_dir != nullptr) {
    if (!take_directory("system", options.system_dir, directories, system_check, values.system_dir,
                        message)) {
      return false;
    }
  } else if (proboard != nullptr && proboard[0] != '\0') {
    if (!take_directory("system", proboard, directories, system_check, values.system_dir,
                        message)) {
      return false;
    }
  } else {
    // Taken without a join or a check, as it already ends in the separator or is empty.
    values.system_dir.assign(directories.current_directory);
  }
  if (options.config_dir != nullptr) {
    if (!take_directory("configuration", options.config_dir, directories,
                        DirectoryCheck::exists_with_room_for_names, values.config_dir, message)) {
      return false;
    }
  } else {
    values.config_dir = values.system_dir;
  }
  values.node_count =
      options.nodes != 0 ? options.nodes : counted_nodes(files, values.system_dir.view());
  // Without a node option the number already in `values` stays, 1 by default.
  if (options.node != 0) {
    values.node_number = options.node;
  }
  return true;
}

bool take_drop_file_node(const ProgramOptions& options, FileService& files, HostValues& values,
                         OptionMessage& error) {
  if (options.dropfile == nullptr) {
    return true;
  }
  DropFileLine line;
  const DropFileResult result =
      read_drop_file_node(files, options.dropfile, values.node_number, line);
  if (result == DropFileResult::found) {
    return true;
  }
  describe_drop_file_failure(error.sink(), result, options.dropfile, line);
  return false;
}

}  // namespace tav
