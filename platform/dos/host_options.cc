/*
 * Turns the command line and the environment into host values in two steps. The parser takes one
 * option per call and notes its value without looking at the disk, and the caller moves its index
 * on by the count returned. The resolver then fills in defaults and checks the directories. Both
 * leave the reason for a failure in the caller's message text.
 */
#include "platform/dos/host_options.h"

#include "core/board_files.h"
#include "core/format.h"
#include "platform/dos/environment.h"
#include "platform/dos/interrupt_call.h"
#include "platform/dos/standard_streams.h"

namespace tav::dos {
namespace {

// The two spellings of an option. They must differ, because match tells by comparing texts which
// one it found, and only the long one may take its value from the next argument.
struct OptionName {
  std::string_view long_form;   ///< "--nodes"
  std::string_view short_form;  ///< "/NODES"
};

constexpr OptionName kSystemDir{"--system-dir", "/S"};
constexpr OptionName kConfigDir{"--config-dir", "/C"};
constexpr OptionName kNodes{"--nodes", "/NODES"};
constexpr OptionName kNode{"--node", "/N"};
constexpr OptionName kDropFile{"--dropfile", "/D"};

/// A number from 1 to 65535 written in decimal digits only; 0 when `text` is none.
std::uint16_t positive_16(std::string_view text) {
  // Five digits reach 99999 at most, so the sum below cannot overflow. Leading zeros count:
  // "00080" gives 80, while "000080" gives 0.
  if (text.empty() || text.size() > 5) {
    return 0;
  }
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return 0;
    }
    value = value * 10 + std::uint32_t(c - '0');
  }
  return value <= 65535 ? std::uint16_t(value) : 0;
}

/// Matches `argument` against `name`: the arguments used (1, or 2 with the value in
/// the next one), 0 when it is not this option, -1 when its value is missing.
int match(const OptionName& name, int count, const char* const* arguments, int index,
          std::string_view& value) {
  const std::string_view argument = arguments[index];
  for (std::string_view form : {name.long_form, name.short_form}) {
    if (equals_ignoring_case(argument, form)) {
      // A bare short form is an error even when another argument follows: "/S" and then "C:\BBS"
      // gives -1.
      if (form == name.short_form || index + 1 >= count) {
        return -1;
      }
      value = arguments[index + 1];
      return 2;
    }
    // The separator has to follow the name directly. This keeps "/NODES:4" from matching "/N", as
    // the character behind "/N" is "O". The value behind the separator may be empty.
    if (argument.size() > form.size() &&
        equals_ignoring_case(argument.substr(0, form.size()), form) &&
        (argument[form.size()] == '=' || argument[form.size()] == ':')) {
      value = argument.substr(form.size() + 1);
      return 1;
    }
  }
  return 0;
}

/// Makes `directory` end in a separator, so that file names can be appended.
bool finish_directory(PathText& directory) {
  // An empty name means the current directory. A backslash added to it would name the root
  // instead, and so it would with "C:", which is also left as it is.
  if (directory.empty()) {
    return true;
  }
  const char last = directory[directory.size() - 1];
  if (last == '\\' || last == '/' || last == ':') {
    return true;
  }
  return directory.push_back('\\');
}

/// True when `directory` (ending in a separator, or empty) names an existing one.
bool directory_exists(const PathText& directory) {
  // The root of a drive ("C:\", or "\" on the current one), a drive's current
  // directory ("C:") and the current one ("") have no attributes to ask for.
  if (directory.empty() || directory.view().back() == ':' || directory.size() == 1 ||
      (directory.size() == 3 && directory[1] == ':')) {
    return true;
  }
  PathText name(directory.view().substr(0, directory.size() - 1));
  CpuRegisters out =
      dos_call({.ax = 0x4300, .dx = std::uint16_t(std::uintptr_t(name.c_str()))});  // attributes
  // Bit 10h marks a directory, so a plain file of that name is refused like a missing one.
  return !out.carry && (out.cx & 0x10) != 0;
}

bool take_directory(std::string_view value, const char* what, PathText& out, MessageText& error) {
  out.assign(value);
  // The length of the value itself is compared, as `out` cannot show that the text was longer than
  // it holds. The second test catches a name that fits but leaves no room for the separator.
  if (value.size() > PathText::capacity || !finish_directory(out)) {
    format_text(error.sink(), "the %s directory is too long", what);
    return false;
  }
  if (!directory_exists(out)) {
    format_text(error.sink(), "no %s directory \"%s\"", what, out.c_str());
    return false;
  }
  return true;
}

/// The whole 64-byte records of the on-line list, at least 1.
std::uint16_t counted_nodes(FileService& files, std::string_view system_dir) {
  PathText path;
  if (!online_list_path(path.sink(), system_dir)) {
    return 1;
  }
  const FileHandle file = files.open_read(path.c_str());
  if (file == kNoFile) {
    return 1;
  }
  // A DOS file ends below 2 GiB.
  const auto size = std::int32_t(files.size(file));
  files.close(file);
  // A partial record at the end is dropped: 200 bytes make 3 nodes. An empty list gives 0 here,
  // which the next line raises to 1.
  const std::int32_t records = size / kOnlineRecordSize;
  return records < 1 ? 1 : records > 65535 ? 65535 : std::uint16_t(records);
}

}  // namespace

// The names are tried in turn until match returns something other than 0. A missing value (-1)
// also ends the search, and its message is written once at the end for all options. Without
// `takes_node` the last two names are not tried, `used` stays 0 and the caller may treat the
// argument as its own.
int parse_dos_host_option(int count, const char* const* arguments, int index, bool takes_node,
                          DosHostOptions& options, MessageText& error) {
  const std::string_view argument = arguments[index];
  if (equals_ignoring_case(argument, "--help") || argument == "/?" ||
      equals_ignoring_case(argument, "/H")) {
    options.help = true;
    return 1;
  }
  std::string_view value;
  int used = match(kSystemDir, count, arguments, index, value);
  if (used != 0) {
    options.system_dir = value;
    // Kept apart from the text, because "/S:" gives an empty value that still counts as given: it
    // selects the current directory even when PROBOARD is set.
    options.has_system_dir = true;
  } else if ((used = match(kConfigDir, count, arguments, index, value)) != 0) {
    options.config_dir = value;
    options.has_config_dir = true;
  } else if ((used = match(kNodes, count, arguments, index, value)) != 0) {
    options.nodes = positive_16(value);
    // 0 stands for "not given" in the options, so a typed 0 has to be refused here. The test of
    // `used` leaves a missing value to the message at the end.
    if (used > 0 && options.nodes == 0) {
      format_text(error.sink(), "the number of nodes must be 1 to 65535, not \"%s\"",
                  Text<48>(value).c_str());
      return -1;
    }
  } else if (takes_node && (used = match(kNode, count, arguments, index, value)) != 0) {
    options.node = positive_16(value);
    if (used > 0 && options.node == 0) {
      format_text(error.sink(), "the node must be 1 to 65535, not \"%s\"", Text<48>(value).c_str());
      return -1;
    }
  } else if (takes_node && (used = match(kDropFile, count, arguments, index, value)) != 0) {
    options.dropfile = value;
    options.has_dropfile = true;
  }
  if (used < 0) {
    format_text(error.sink(), "option %s wants a value", Text<32>(argument).c_str());
  }
  return used;
}

void write_dos_usage(const char* head, const char* tail) {
  write_standard_output(head);
  write_standard_output(
      "  /S:DIR, --system-dir DIR  the board's system directory (else PROBOARD,\n"
      "                            else the current directory)\n"
      "  /C:DIR, --config-dir DIR  where tavlix.ini is (else the system directory)\n"
      "  /NODES:N, --nodes N       nodes of the board (else the records of ONLINE.PRO)\n"
      "  /?, --help                this text\n");
  write_standard_output(tail);
}

void write_dos_usage_error(const char* program, std::string_view error) {
  Text<256> message;
  format_text(message.sink(), "%s: %s\nTry \"%s /?\".\n", program, Text<200>(error).c_str(),
              program);
  write_standard_error(message.view());
}

// The system directory is settled first, since the configuration directory falls back on it and
// the node count reads the list inside it. On false, `values` may already be partly changed.
bool resolve_dos_host_values(const DosHostOptions& options, FileService& files, HostValues& values,
                             MessageText& error) {
  Text<512> proboard;  // more than a path holds, so that an overlong one is refused
  // The result is not needed: an unset variable leaves the text empty, which then means the
  // current directory.
  environment_value("PROBOARD", proboard.sink());
  if (!take_directory(options.has_system_dir ? options.system_dir : proboard.view(), "system",
                      values.system_dir, error)) {
    return false;
  }
  if (options.has_config_dir) {
    if (!take_directory(options.config_dir, "configuration", values.config_dir, error)) {
      return false;
    }
  } else {
    values.config_dir = values.system_dir;
  }
  values.node_count =
      options.nodes != 0 ? options.nodes : counted_nodes(files, values.system_dir.view());
  // Without a node option, the number the caller put in `values` stays.
  if (options.node != 0) {
    values.node_number = options.node;
  }
  return true;
}

}  // namespace tav::dos
