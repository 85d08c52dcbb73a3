/*
 * Checks the arguments and PROBOARD, then writes a node's activity file with the words as its
 * first line and the fake name as its second. Each check returns its own status at once, and the
 * cheap ones come before the critical-error hook is installed, so a plain usage mistake touches
 * neither hook nor files. Data from outside passes through append_for_message before it is quoted
 * in a message, while the text for the file is made CP437 separately.
 */
#include "faketool/fake_tool.h"

#include "core/activity_file.h"
#include "core/board_files.h"
#include "core/format.h"
#include "core/node_number.h"
#include "core/number.h"
#include "core/path_text.h"
#include "core/program_messages.h"
#include "core/writer_messages.h"

namespace tav {
namespace {

// The escapes are code page 437 bytes: 84 is the a umlaut and E1 the sharp s.
constexpr const char* kUsageFormat = "Aufruf: %s <Node#> \"<Fake-User-Name>\" <Aktivit\x84t>\n";
constexpr const char* kNoBoardMessage = "Umgebungsvariable PROBOARD mu\xE1 gesetzt sein!\n";

/// Writes `format` with `value`, data in `encoding`, for its %s.
void print(ProgramOutput& output, const char* format, std::string_view value,
           InputEncoding encoding) {
  Text<300> shown;
  append_for_message(shown.sink(), value, encoding);
  Text<512> text;
  format_text(text.sink(), format, shown.c_str());
  output.write_output(text.view());
}

/// Writes "`name`: `message`" and the hint at the help to standard error.
void say_wrong_call(ProgramOutput& output, const char* name, const char* message) {
  WrongCallText text;
  format_wrong_call(text.sink(), name, message);
  output.write_error(text.view());
}

/// The node at the start of `argument`, read as atoi reads a number (white space, a
/// sign, the digits up to the first other character); 0 when that is no node from 1
/// to 65535.
std::int32_t node_number(std::string_view argument) {
  const LeadingDecimal number = read_leading_decimal(argument);
  // The test for 32 bits stops a long number from wrapping into the range: 4294967299 is 2^32 + 3
  // and must not pass as node 3.
  const bool valid = number.digits > 0 && !number.negative && !number.beyond_32_bits &&
                     number.magnitude >= 1 && number.magnitude <= kHighestNodeNumber;
  return valid ? std::int32_t(number.magnitude) : 0;
}

}  // namespace

int fake_tool_main(FakeToolServices& services, int count, const char* const* arguments,
                   const char* proboard) {
  // The count includes the tool's name, so 4 means name, node, user name and at least one word of
  // activity.
  if (count < 4) {
    // A program started with no arguments at all has no name to show either.
    print(services.output, kUsageFormat, count > 0 ? arguments[0] : "tavfake", services.encoding);
    return kFakeToolUsage;
  }
  if (proboard == nullptr || proboard[0] == '\0') {
    services.output.write_output(kNoBoardMessage);
    return kFakeToolNoBoard;
  }
  const std::int32_t node = node_number(arguments[1]);
  if (node == 0) {
    Text<100> shown;
    append_for_message(shown.sink(), arguments[1], services.encoding);
    Text<200> message;
    format_text(message.sink(), "the node must be a number from 1 to %u, not \"%s\"",
                unsigned(kHighestNodeNumber), shown.c_str());
    say_wrong_call(services.output, services.name, message.c_str());
    return kFakeToolBadNode;
  }
  // Installs the hook now and restores it when the function returns, by whichever return below.
  InstalledCriticalErrorHook hook(services.critical_errors);

  PathText directory;
  PathText path;
  // The room left for the directory depends on the node: with its separator it may have 247
  // characters for USERDOES.3, but 243 for USERDOES.65535.
  if (!join_directory(directory, proboard, services.separator) ||
      !activity_file_path(path.sink(), directory.view(), node)) {
    Text<120> message;
    format_text(message.sink(),
                "the directory in PROBOARD is too long: a file name may have at most %u "
                "characters",
                unsigned(PathText::capacity));
    say_wrong_call(services.output, services.name, message.c_str());
    return kFakeToolPathTooLong;
  }
  const DirectoryState state = services.directory_state != nullptr
                                   ? services.directory_state(directory)
                                   : DirectoryState::directory;
  if (state != DirectoryState::directory) {
    PathText shown;
    append_for_message(shown.sink(), directory.view(), services.encoding);
    Text<kPathRoom + 80> message;
    format_text(
        message.sink(), "PROBOARD names \"%s\", %s", shown.c_str(),
        state == DirectoryState::missing ? "which does not exist" : "which is no directory");
    say_wrong_call(services.output, services.name, message.c_str());
    return kFakeToolNoBoard;
  }
  FakeNameText fake_name;
  append_as_cp437(fake_name.sink(), arguments[2], services.encoding);
  ActivityText activity;
  join_words(activity, arguments + 3, count - 3, services.encoding);

  // Only a warning: the file is written all the same.
  warn_unless_board(services.output, services.name, services.files, directory.view());
  if (write_activity_file(services.files, services.wait, path.c_str(), activity.view(),
                          fake_name.view()) == WriteResult::gave_up) {
    // Giving up is told twice: the fixed German line on standard output, and the reason on
    // standard error.
    print(services.output, kGiveUpFormat, path.view(), services.encoding);
    say_cannot_write(services.output, services.name, path.view(), services.files);
    return kFakeToolGaveUp;
  }
  return kFakeToolDone;
}

}  // namespace tav
