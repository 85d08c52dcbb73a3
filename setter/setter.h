// tavset: records what the caller on this node is doing now. The BBS host runs it
// from a menu entry with the words of the activity as its arguments; it writes them,
// joined by single blanks, as the one line of this node's activity file, which the
// monitor shows beside the caller's name at its next refresh. A fake name that tavfake
// left for the node is gone afterwards.
#pragma once

#include "core/file_service.h"
#include "core/input_text.h"
#include "core/program_output.h"
#include "host/host.h"

namespace tav {

enum class SetterResult {
  written,
  no_words,       ///< nothing to record: the file keeps what it had
  path_too_long,  ///< system_dir and the file name do not fit a PathText: nothing written
  gave_up,        ///< seven attempts failed: the old file is as it was
};

/// One run with `arguments` 0 to `count` - 1, of which 1 and up are the words, given
/// in `encoding` (made CP437 and cut to 127 characters when joined; the path in a
/// message is shown in it too). The file is system_dir followed by
/// USERDOES.<node_number>. When it cannot be written in seven attempts, half a second
/// apart through host_pause, the give-up message is shown through host_print, and the
/// reason goes to standard error through `messages` as "`name`: cannot write ...";
/// a path that does not fit is shown a message of its own. A system directory without
/// an on-line list is warned about on standard error and written all the same.
/// Without words nothing is written and nothing shown: a menu entry without words is
/// taken for a slip, not for a wish to blank the activity.
SetterResult set_activity(Host& host, FileService& files, int count, const char* const* arguments,
                          InputEncoding encoding, ProgramOutput& messages, const char* name);

/// set_activity for tavset run as a program of its own: the words are `arguments`
/// from `first_word` (where its options ended) to `count` - 1, as the BBS host would
/// pass them to the add-on.
SetterResult set_activity_of_command_line(Host& host, FileService& files, int count,
                                          const char* const* arguments, int first_word,
                                          InputEncoding encoding, ProgramOutput& messages,
                                          const char* name);

/// Exit statuses of tavset run as a program of its own, where the BBS starts it as a
/// DOS or POSIX program instead of loading it as an add-on.
inline constexpr int kSetterWritten = 0;
inline constexpr int kSetterBadCall = 1;  ///< also a path that does not fit: nothing tried
inline constexpr int kSetterGaveUp = 2;

/// The exit status of a program run that ended in `result`.
int setter_exit_status(SetterResult result);

}  // namespace tav
