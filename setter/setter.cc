/*
 * Writes the words of a call into one node's activity file and reports how that ended.
 * set_activity first checks the words and then the path, so a bad call returns before the file
 * service is used. The command line entry only shifts the arguments to fit it, and
 * setter_exit_status turns the result into a process status.
 */
#include "setter/setter.h"

#include "core/activity_file.h"
#include "core/board_files.h"
#include "core/writer_messages.h"
#include "host/host_pause.h"

namespace tav {
namespace {

constexpr const char* kPathTooLongFormat =
    "Systemverzeichnis zu lang: ein Dateiname darf h\x94"
    "chstens %u Zeichen haben!\n";

}  // namespace

SetterResult set_activity(Host& host, FileService& files, int count, const char* const* arguments,
                          InputEncoding encoding, ProgramOutput& messages, const char* name) {
  // Argument 0 is counted, so a count of 1 means no words.
  if (count < 2) {
    return SetterResult::no_words;
  }
  ActivityText activity;
  join_words(activity, arguments + 1, count - 1, encoding);

  PathText path;
  if (!activity_file_path(path.sink(), host.values().system_dir.view(),
                          host.values().node_number)) {
    host.host_print(kPathTooLongFormat, unsigned(PathText::capacity));
    return SetterResult::path_too_long;
  }
  warn_unless_board(messages, name, files, host.values().system_dir.view());
  HostPause pause(host);
  if (write_activity_file(files, pause, path.c_str(), activity.view()) == WriteResult::gave_up) {
    // Only the copy for the host is converted; the other message gets the path as it is.
    PathText shown;
    append_for_message(shown.sink(), path.view(), encoding);
    host.host_print(kGiveUpFormat, shown.c_str());
    say_cannot_write(messages, name, path.view(), files);
    return SetterResult::gave_up;
  }
  return SetterResult::written;
}

SetterResult set_activity_of_command_line(Host& host, FileService& files, int count,
                                          const char* const* arguments, int first_word,
                                          InputEncoding encoding, ProgramOutput& messages,
                                          const char* name) {
  // The argument before the words stands for argument 0, which the entry does not read.
  const int before_words = first_word < 1 ? 0 : first_word - 1;
  // With count 5 and first_word 3, two arguments are skipped and 3 passed on, the words being the
  // last two. With first_word equal to count, 1 is left, which gives no_words.
  return set_activity(host, files, count - before_words, arguments + before_words, encoding,
                      messages, name);
}

int setter_exit_status(SetterResult result) {
  switch (result) {
    case SetterResult::written:
      return kSetterWritten;
    case SetterResult::gave_up:
      return kSetterGaveUp;
    case SetterResult::no_words:
    case SetterResult::path_too_long:
      break;
  }
  // Both kinds of bad call break out of the switch to here.
  return kSetterBadCall;
}

}  // namespace tav
