/*
 * Turns the command line and the environment into the setup a host starts with. A caller hands its
 * arguments to parse_host_option one position at a time and moves on by the count returned;
 * resolve_host_setup then fills the gaps from HostEnvironment and built-in defaults, an option
 * outranking both. Directories are checked in that second step, and the system directory has to be
 * settled first, because the configuration directory and the node count can derive from it.
 * Failures come back as a false or negative result with a text in `error`.
 */
#include "platform/posix/host_options.h"

#include <langinfo.h>
#include <sys/stat.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "core/board_files.h"
#include "platform/posix/node_number.h"
#include "platform/posix/posix_files.h"

namespace tav {
namespace {

std::optional<Charset> charset_from(const std::string& text) {
  if (equals_ignoring_case(text, "utf8") || equals_ignoring_case(text, "utf-8")) {
    return Charset::utf8;
  }
  if (equals_ignoring_case(text, "cp437")) {
    return Charset::cp437;
  }
  if (equals_ignoring_case(text, "ascii")) {
    return Charset::ascii;
  }
  return std::nullopt;
}

/// `directory` with a separator at its end, checked to exist and to fit its room.
bool directory_value(const char* what, std::string directory, PathText& value, std::string& error) {
  if (directory.empty()) {
    error = std::string("the ") + what + " directory name is empty";
    return false;
  }
  // Kept as typed for the message about a file given as a directory.
  const std::string given = directory;
  // The slash goes on before stat, which makes stat fail with ENOTDIR on a regular file; without
  // it the file would pass as existing.
  if (directory.back() != '/') {
    directory += '/';
  }
  struct stat status;
  if (::stat(directory.c_str(), &status) != 0) {
    error = errno == ENOTDIR
                ? "\"" + given + "\" is not a directory (given as the " + what + " directory)"
                : std::string("the ") + what + " directory \"" + directory + "\" does not exist";
    return false;
  }
  // Room for the longest name appended to it: an 8.3 name, 12 characters.
  if (directory.size() + 12 > PathText::capacity) {
    error = std::string("the ") + what + " directory name \"" + directory + "\" is too long";
    return false;
  }
  // Assigned after the checks, so a failed call leaves `value` as it was.
  value.assign(directory);
  return true;
}

/// Whole records in the on-line list of `system_dir`, at least 1, at most 65535.
std::uint16_t counted_nodes(const std::string& system_dir) {
  const std::string online = find_ignoring_case(system_dir + std::string(kOnlineListName));
  struct stat status;
  if (online.empty() || ::stat(online.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return 1;
  }
  // The division drops an unfinished record at the end: a file of two and a half records counts as
  // 2.
  const auto records = static_cast<unsigned long long>(status.st_size) / kOnlineRecordSize;
  if (records < 1) {
    return 1;
  }
  // Without the limit 70000 records would wrap to 4464 in 16 bits.
  return records > std::numeric_limits<std::uint16_t>::max()
             ? std::numeric_limits<std::uint16_t>::max()
             : static_cast<std::uint16_t>(records);
}

}  // namespace

HostEnvironment HostEnvironment::current() {
  HostEnvironment environment;
  if (const char* proboard = std::getenv("PROBOARD")) {
    environment.proboard = proboard;
  }
  const char* no_colour = std::getenv("NO_COLOR");
  // An empty NO_COLOR counts as unset.
  environment.no_colour = no_colour != nullptr && no_colour[0] != '\0';
  // Must come before nl_langinfo, which would otherwise describe the "C" locale a program starts
  // in. Just the character type category is taken from the environment.
  std::setlocale(LC_CTYPE, "");
  environment.codeset = ::nl_langinfo(CODESET);
  return environment;
}

// Code page 437 is never chosen from the locale; it takes --charset.
Charset charset_of_codeset(std::string_view codeset) {
  return equals_ignoring_case(codeset, "UTF-8") || equals_ignoring_case(codeset, "utf8")
             ? Charset::utf8
             : Charset::ascii;
}

// Returns how many arguments were used: 2 for "--nodes 4", 1 for "--nodes=4", 0 when the argument
// is not this option, -1 with `error` set when the value is missing. `index` must be below
// `count`.
int option_value(int count, char** arguments, int index, std::string_view name, std::string& value,
                 std::string& error) {
  const std::string_view argument = arguments[index];
  if (argument == name) {
    if (index + 1 >= count) {
      error = std::string(name) + " needs a value";
      return -1;
    }
    value = arguments[index + 1];
    return 2;
  }
  // The length test comes first so that the character after the name exists. Asking for "=" there
  // keeps a longer option that merely starts with `name` from matching; "--nodes=" gives an empty
  // value.
  if (argument.size() > name.size() && argument.substr(0, name.size()) == name &&
      argument[name.size()] == '=') {
    value = std::string(argument.substr(name.size() + 1));
    return 1;
  }
  return 0;
}

// Returns as option_value does, with 0 leaving the argument to the caller. An option given twice
// keeps its last value.
int parse_host_option(int count, char** arguments, int index, HostOptions& options,
                      std::string& error) {
  const std::string_view argument = arguments[index];
  if (argument == "--help" || argument == "-h") {
    options.help = true;
    return 1;
  }
  if (argument == "--version") {
    options.version = true;
    return 1;
  }
  std::string value;
  for (const char* name : {"--system-dir", "--config-dir", "--nodes", "--charset"}) {
    const int used = option_value(count, arguments, index, name, value, error);
    if (used == 0) {
      continue;
    }
    if (used < 0) {
      return -1;
    }
    const std::string_view option = name;
    if (option == "--system-dir") {
      options.system_dir = value;
    } else if (option == "--config-dir") {
      options.config_dir = value;
    } else if (option == "--nodes") {
      std::uint16_t nodes = 0;
      if (!parse_node_number(value, nodes)) {
        error = "--nodes wants a number from 1 to 65535, not \"" + value + "\"";
        return -1;
      }
      options.nodes = nodes;
    } else {
      options.charset = charset_from(value);
      if (!options.charset) {
        error = "--charset wants utf8, cp437 or ascii, not \"" + value + "\"";
        return -1;
      }
    }
    return used;
  }
  return 0;
}

// The defaults named here are worked out in resolve_host_setup, so the two have to change
// together.
const char* host_options_usage() {
  return "  --system-dir DIR      the board's system directory (default: $PROBOARD, else .)\n"
         "  --config-dir DIR      the directory of tavlix.ini (default: the system directory)\n"
         "  --nodes N             number of nodes, 1-65535 (default: the records in ONLINE.PRO)\n"
         "  --charset utf8|cp437|ascii  how texts reach the terminal: UTF-8, code page 437\n"
         "                        as it is (for a terminal that shows it), or plain ASCII\n"
         "                        (default: utf8 in a UTF-8 locale, else ascii)\n"
         "  --help                show this help and end\n"
         "  --version             show the version and end\n";
}

bool resolve_host_setup(const HostOptions& options, const HostEnvironment& environment,
                        HostSetup& setup, std::string& error) {
  // An empty PROBOARD falls back to ".", but an empty --system-dir is kept and then rejected by
  // directory_value.
  const std::string system_dir = options.system_dir.value_or(
      environment.proboard && !environment.proboard->empty() ? *environment.proboard : ".");
  if (!directory_value("system", system_dir, setup.values.system_dir, error)) {
    return false;
  }
  if (options.config_dir) {
    if (!directory_value("configuration", *options.config_dir, setup.values.config_dir, error)) {
      return false;
    }
  } else {
    // Already checked and ending in a slash, so it is copied as it is.
    setup.values.config_dir = setup.values.system_dir;
  }
  // The argument of value_or is worked out first, so the on-line list is looked up even when
  // --nodes is given.
  setup.values.node_count =
      options.nodes.value_or(counted_nodes(std::string(setup.values.system_dir.view())));

  setup.style.charset = options.charset.value_or(charset_of_codeset(environment.codeset));
  setup.style.colour = !environment.no_colour;
  return true;
}

}  // namespace tav
