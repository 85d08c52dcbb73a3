// TAVSET.COM: the activity setter as a DOS program, run from a menu entry of the BBS
// with the node number and the words of the activity, e.g. TAVSET /N:3 Reading mail.
// Options end at the first word that is not one, or at "--".
#include <string_view>

#include "core/command_line.h"
#include "core/drop_file.h"
#include "core/format.h"
#include "platform/dos/critical_error_hook.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/host_options.h"
#include "platform/dos/program.h"
#include "setter/setter.h"

namespace tav::dos {
namespace {

constexpr const char* kUsage =
    "Usage: TAVSET (/N:node | /D:PATH) [option]... [--] word...\n"
    "\n"
    "Records the words, joined by single blanks, as what the caller on the node is\n"
    "doing: the one line of USERDOES.<node> in the board's system directory, which\n"
    "TAVLIX shows beside the caller's name. A fake name TAVFAKE left for the node is\n"
    "removed.\n"
    "\n"
    "  /N:node, --node N         the node, 1-65535\n"
    "  /D:PATH, --dropfile PATH  take the node from a DOOR.SYS drop file (its 4th line)\n";

constexpr const char* kUsageEnd =
    "\n"
    "Options end at the first word or at \"--\". ERRORLEVEL: 0 written, 1 bad call\n"
    "(nothing written), 2 the file could not be written in seven attempts.\n";

int bad_call(std::string_view error) {
  write_dos_usage_error("TAVSET", error);
  return kSetterBadCall;
}

/// Sets the node of `values` from the drop file at `path`: false with `error` when it
/// has none.
bool node_from_drop_file(FileService& files, std::string_view path, HostValues& values,
                         MessageText& error) {
  const PathText name(path);
  DropFileLine line;
  const DropFileResult result = read_drop_file_node(files, name.c_str(), values.node_number, line);
  if (result == DropFileResult::found) {
    return true;
  }
  describe_drop_file_failure(error.sink(), result, name.view(), line);
  return false;
}

bool is_option(std::string_view argument) {
  return argument.size() >= 2 && (argument[0] == '-' || argument[0] == '/');
}

}  // namespace

int program_main(int count, const char* const* arguments) {
  DosHostOptions options;
  MessageText error;
  int first_word = 1;
  while (first_word < count) {
    const std::string_view argument = arguments[first_word];
    if (argument == "--") {
      ++first_word;
      break;
    }
    if (!is_option(argument)) {
      break;
    }
    const int used = parse_dos_host_option(count, arguments, first_word, true, options, error);
    if (used < 0) {
      return bad_call(error.view());
    }
    if (used == 0) {
      format_text(error.sink(), "unknown option \"%s\" (use \"--\" before such a word)",
                  Text<48>(argument).c_str());
      return bad_call(error.view());
    }
    first_word += used;
  }
  if (options.help) {
    write_dos_usage(kUsage, kUsageEnd);
    return 0;
  }
  if (options.node != 0 && options.has_dropfile) {
    return bad_call("give /N:node or /D:PATH, not both");
  }
  if (options.node == 0 && !options.has_dropfile) {
    return bad_call("which node? give /N:node or /D:PATH");
  }
  // From here on a drive that is not ready (a floppy, a share gone) fails the call
  // that met it, so the attempts go on, instead of stopping the node with "Abort,
  // Retry, Fail?".
  DosCriticalErrorHook critical_errors;
  InstalledCriticalErrorHook hook(critical_errors);
  DosFileService files;
  HostValues values;
  if (!resolve_dos_host_values(options, files, values, error)) {
    return bad_call(error.view());
  }
  if (options.has_dropfile && !node_from_drop_file(files, options.dropfile, values, error)) {
    return bad_call(error.view());
  }
  if (first_word >= count) {
    return bad_call("no words of an activity given; the activity file is left as it was");
  }
  // The entry sees argument 0 and the words, as the BBS host would pass them.
  const char* entry_arguments[CommandLine::kMaxArguments + 1] = {arguments[0]};
  int entry_count = 1;
  for (int i = first_word; i < count; ++i) {
    entry_arguments[entry_count++] = arguments[i];
  }
  DosHost host(values, TextControls::for_layout, files);
  const SetterResult result =
      set_activity(host, files, entry_count, entry_arguments, InputEncoding::cp437);
  host.finish();
  return setter_exit_status(result);
}

}  // namespace tav::dos
