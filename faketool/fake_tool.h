// tavfake: gives a node a fake user name and an activity from the command line, so
// that while nobody is on line there the monitor shows that name doing that. Its
// logic is a function of the arguments, the value of PROBOARD (the board's system
// directory) and a few services, so each platform only gathers those and calls it.
#pragma once

#include "core/critical_errors.h"
#include "core/file_service.h"
#include "core/host_values.h"
#include "core/input_text.h"
#include "core/pause.h"
#include "core/program_output.h"

namespace tav {

struct FakeToolServices {
  /// Standard output: the usage line, the PROBOARD and give-up messages; standard
  /// error: every other message.
  ProgramOutput& output;
  FileService& files;
  Pause& wait;
  CriticalErrorHook& critical_errors;
  char separator;  ///< put between PROBOARD and the file name when it does not end in one
  /// The encoding of the arguments and of PROBOARD.
  InputEncoding encoding = InputEncoding::cp437;
  /// The tool's name in its messages on standard error.
  const char* name = "tavfake";
  /// What a directory names on this system: PROBOARD must name one that exists. Null
  /// takes every directory as there (files in memory, which have none).
  DirectoryState (*directory_state)(const PathText& directory) = nullptr;
};

/// Exit statuses. The usage line ends with 0, as batch files have always seen it.
inline constexpr int kFakeToolDone = 0;
inline constexpr int kFakeToolUsage = 0;
inline constexpr int kFakeToolNoBoard = 1;
inline constexpr int kFakeToolBadNode = 1;
inline constexpr int kFakeToolPathTooLong = 1;
inline constexpr int kFakeToolGaveUp = 2;

/// One run: `arguments` 0 to `count` - 1 are the tool's name, the node number, the
/// fake user name and the words of the activity; `proboard` is the variable's value,
/// null when it is not set. Checks, in this order: fewer than three arguments after
/// the name (usage line), PROBOARD unset or empty (its message), a node that is not
/// 1 to 65535 (a message on standard error; the node is read like atoi, so "7x" is node 7), a
/// PROBOARD that names no directory (a message, nothing tried); then
/// the critical-error hook is installed and stays so until the run ends. The name and the words are
/// made CP437 from the services' encoding; the name is cut to 59 characters and the activity, the
/// words joined by single blanks, to 127. A file name longer than 257 characters is refused with a
/// message, never cut. Data in a message is shown without its control bytes. Returns the exit
/// status.
int fake_tool_main(FakeToolServices& services, int count, const char* const* arguments,
                   const char* proboard);

}  // namespace tav
