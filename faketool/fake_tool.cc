#include "faketool/fake_tool.h"

#include "core/activity_file.h"
#include "core/board_files.h"
#include "core/format.h"
#include "core/number.h"
#include "host/host.h"

namespace tav {
namespace {

constexpr const char* kUsageFormat = "Aufruf: %s <Node#> \"<Fake-User-Name>\" <Aktivit\x84t>\n";
constexpr const char* kNoBoardMessage = "Umgebungsvariable PROBOARD mu\xE1 gesetzt sein!\n";
constexpr const char* kBadNodeFormat =
    "Ung\x81ltige Node-Nummer \"%s\": erlaubt sind 1 bis 65535!\n";
constexpr const char* kPathTooLongMessage =
    "Pfad aus PROBOARD zu lang: ein Dateiname darf h\x94"
    "chstens 257 Zeichen haben!\n";

/// Writes `format` with `value`, data in `encoding`, for its %s.
void print(Console& console, const char* format, std::string_view value, InputEncoding encoding) {
  Text<300> shown;
  append_for_message(shown.sink(), value, encoding);
  Text<512> text;
  format_text(text.sink(), format, shown.c_str());
  console.write(text.view());
}

/// The node at the start of `argument`, read as atoi reads a number (white space, a
/// sign, the digits up to the first other character); 0 when that is no node from 1
/// to 65535.
std::int32_t node_number(std::string_view argument) {
  const LeadingDecimal number = read_leading_decimal(argument);
  const bool valid = number.digits > 0 && !number.negative && !number.beyond_32_bits &&
                     number.magnitude >= 1 && number.magnitude <= 65535;
  return valid ? std::int32_t(number.magnitude) : 0;
}

/// The board directory from PROBOARD with its separator, in `out`; false when it does
/// not fit.
bool board_directory(PathText& out, std::string_view proboard, char separator) {
  const bool needs_separator = proboard.back() != separator;
  out.assign(proboard);
  if (needs_separator) {
    out.push_back(separator);
  }
  return proboard.size() + (needs_separator ? 1 : 0) <= PathText::capacity;
}

}  // namespace

int fake_tool_main(FakeToolServices& services, int count, const char* const* arguments,
                   const char* proboard) {
  if (count < 4) {
    // A program started with no arguments at all has no name to show either.
    print(services.console, kUsageFormat, count > 0 ? arguments[0] : "tavfake", services.encoding);
    return kFakeToolUsage;
  }
  if (proboard == nullptr || proboard[0] == '\0') {
    services.console.write(kNoBoardMessage);
    return kFakeToolNoBoard;
  }
  const std::int32_t node = node_number(arguments[1]);
  if (node == 0) {
    print(services.console, kBadNodeFormat, arguments[1], services.encoding);
    return kFakeToolBadNode;
  }
  InstalledCriticalErrorHook hook(services.critical_errors);

  PathText directory;
  PathText path;
  if (!board_directory(directory, proboard, services.separator) ||
      !activity_file_path(path.sink(), directory.view(), node)) {
    services.console.write(kPathTooLongMessage);
    return kFakeToolPathTooLong;
  }
  FakeNameText fake_name;
  append_as_cp437(fake_name.sink(), arguments[2], services.encoding);
  ActivityText activity;
  join_words(activity, arguments + 3, count - 3, services.encoding);

  if (write_activity_file(services.files, services.wait, path.c_str(), activity.view(),
                          fake_name.view()) == WriteResult::gave_up) {
    print(services.console, kGiveUpFormat, path.view(), services.encoding);
    return kFakeToolGaveUp;
  }
  return kFakeToolDone;
}

}  // namespace tav
