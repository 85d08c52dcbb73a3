// tavset on POSIX: the terminal host plays the BBS host, with the system directory
// from the host options and the node number from --node or from a DOOR.SYS drop file.
// Options end at the first word that is not one, or at "--", so any activity can be
// given. The terminal stays as it is: tavset only prints and pauses.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/cp437_console.h"
#include "platform/posix/door_sys.h"
#include "platform/posix/host_options.h"
#include "platform/posix/node_number.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/terminal_host.h"
#include "platform/posix/version.h"
#include "setter/setter.h"

namespace {

constexpr const char* kUsage =
    "Usage: tavset (--node N | --dropfile PATH) [OPTION]... [--] WORD...\n"
    "\n"
    "Records WORDs, joined by single blanks, as what the caller on node N is doing:\n"
    "the one line of USERDOES.<N> in the board's system directory, which tavlix shows\n"
    "beside the caller's name. A fake name tavfake left for the node is removed.\n"
    "\n"
    "  --node N              the node, 1-65535\n"
    "  --dropfile PATH       take the node from a DOOR.SYS drop file (its 4th line)\n";

constexpr const char* kUsageEnd =
    "\n"
    "Options end at the first WORD or at \"--\". Exit status: 0 written, 1 bad\n"
    "call (nothing written), 2 the file could not be written in seven attempts.\n";

struct SetterOptions {
  tav::HostOptions host;
  std::string node;
  std::string dropfile;
  int first_word = 0;
};

bool parse_options(int count, char** arguments, SetterOptions& options, std::string& error) {
  int index = 1;
  while (index < count) {
    const std::string_view argument = arguments[index];
    if (argument == "--") {
      ++index;
      break;
    }
    if (argument.size() < 2 || argument[0] != '-') {
      break;
    }
    int used = tav::parse_host_option(count, arguments, index, options.host, error);
    if (used == 0) {
      used = tav::option_value(count, arguments, index, "--node", options.node, error);
    }
    if (used == 0) {
      used = tav::option_value(count, arguments, index, "--dropfile", options.dropfile, error);
    }
    if (used < 0) {
      return false;
    }
    if (used == 0) {
      error = "unknown option \"" + std::string(argument) + "\" (use \"--\" before such a word)";
      return false;
    }
    index += used;
  }
  options.first_word = index;
  return true;
}

bool node_number(const SetterOptions& options, std::uint16_t& node, std::string& error) {
  if (!options.node.empty() && !options.dropfile.empty()) {
    error = "give --node or --dropfile, not both";
    return false;
  }
  if (!options.dropfile.empty()) {
    return tav::node_from_door_sys(options.dropfile, node, error);
  }
  if (options.node.empty()) {
    error = "which node? give --node N or --dropfile PATH";
    return false;
  }
  if (!tav::parse_node_number(options.node, node)) {
    error = "--node wants a number from 1 to 65535, not \"" + options.node + "\"";
    return false;
  }
  return true;
}

/// Shows `error`, which quotes arguments, paths and drop-file lines, in the user's
/// locale and without a control byte from them.
int bad_call(const std::string& error) {
  tav::Cp437Console errors(tav::locale_charset(), STDERR_FILENO);
  errors.write("tavset: " + tav::cp437_for_message(error, tav::locale_encoding()) +
               "\nTry \"tavset --help\".\n");
  return tav::kSetterBadCall;
}

}  // namespace

int main(int argc, char** argv) {
  SetterOptions options;
  std::string error;
  if (!parse_options(argc, argv, options, error)) {
    return bad_call(error);
  }
  if (options.host.help) {
    std::printf("%s%s%s", kUsage, tav::host_options_usage(), kUsageEnd);
    return 0;
  }
  if (options.host.version) {
    std::printf("tavset %s\n", tav::kSuiteVersion);
    return 0;
  }
  tav::HostSetup setup;
  if (!tav::resolve_host_setup(options.host, tav::HostEnvironment::current(), setup, error) ||
      !node_number(options, setup.values.node_number, error)) {
    return bad_call(error);
  }
  if (options.first_word >= argc) {
    return bad_call("no words of an activity given; the activity file is left as it was");
  }
  // The entry sees argument 0 and the words, as the BBS host would pass them.
  std::vector<const char*> entry_arguments = {argv[0]};
  entry_arguments.insert(entry_arguments.end(), argv + options.first_word, argv + argc);
  entry_arguments.push_back(nullptr);

  tav::PosixFileService files;
  setup.style.controls = tav::TextControls::for_layout;
  tav::TerminalHost host(setup.values, setup.style, files);
  const tav::SetterResult result = tav::set_activity(
      host, files, int(entry_arguments.size()) - 1, entry_arguments.data(), tav::locale_encoding());
  host.finish();
  return tav::setter_exit_status(result);
}
