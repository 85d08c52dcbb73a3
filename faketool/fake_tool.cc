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
constexpr const char* kPathTooLongMessage =
    "Pfad aus PROBOARD zu lang: ein Dateiname darf h\x94"
    "chstens 257 Zeichen haben!\n";

void print(Console& console, const char* format, const char* value) {
  Text<512> text;
  format_text(text.sink(), format, value);
  console.write(text.view());
}

/// Keeps the critical-error hook installed for as long as it lives.
class InstalledHook {
 public:
  explicit InstalledHook(CriticalErrorHook& hook) : hook_(hook) { hook_.install(); }
  ~InstalledHook() { hook_.restore(); }
  InstalledHook(const InstalledHook&) = delete;
  InstalledHook& operator=(const InstalledHook&) = delete;

 private:
  CriticalErrorHook& hook_;
};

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
    print(services.console, kUsageFormat, count > 0 ? arguments[0] : "tavfake");
    return kFakeToolUsage;
  }
  if (proboard == nullptr || proboard[0] == '\0') {
    services.console.write(kNoBoardMessage);
    return kFakeToolNoBoard;
  }
  InstalledHook hook(services.critical_errors);

  const std::int16_t node = read_int16(arguments[1]);
  PathText directory;
  PathText path;
  if (!board_directory(directory, proboard, services.separator) ||
      !activity_file_path(path.sink(), directory.view(), node)) {
    services.console.write(kPathTooLongMessage);
    return kFakeToolPathTooLong;
  }
  const FakeNameText fake_name(arguments[2]);
  ActivityText activity;
  join_words(activity, arguments + 3, count - 3);

  if (write_activity_file(services.files, services.wait, path.c_str(), activity.view(),
                          fake_name.view()) == WriteResult::gave_up) {
    print(services.console, kGiveUpFormat, path.c_str());
    return kFakeToolGaveUp;
  }
  return kFakeToolDone;
}

}  // namespace tav
