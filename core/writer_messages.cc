#include "core/writer_messages.h"

#include "core/board_files.h"
#include "core/format.h"
#include "core/input_text.h"
#include "core/path_text.h"

namespace tav {
namespace {

/// A message: the program's name, a path and up to two lines' worth of words.
using WriterMessage = Text<kPathRoom + 200>;

/// `text` (data) made code page 437 for a message, cut to a path's room.
PathText shown(const ProgramOutput& output, std::string_view text) {
  PathText out;
  append_for_message(out.sink(), text, output.typed_encoding());
  return out;
}

}  // namespace

void say_cannot_write(ProgramOutput& output, const char* name, std::string_view path,
                      const FileService& files) {
  const std::string_view reason = files.last_failure().reason;
  WriterMessage message;
  format_text(message.sink(), "%s: cannot write \"%s\": ", name, shown(output, path).c_str());
  append_for_message(message.sink(), reason.empty() ? "no reason given" : reason,
                     output.typed_encoding());
  message.push_back('\n');
  output.write_error(message.view());
}

void warn_unless_board(ProgramOutput& output, const char* name, FileService& files,
                       std::string_view directory) {
  PathText online_list;
  online_list.assign(directory);
  online_list.append(kOnlineListName);
  const FileHandle file = files.open_read(online_list.c_str());
  if (file != kNoFile) {
    files.close(file);
    return;
  }
  if (!files.last_failure().not_found) {
    return;  // there but unreadable, or cut: a board all the same
  }
  WriterMessage message;
  // Two lines, so that an 80-column screen shows them unwrapped with a short path.
  format_text(message.sink(),
              "%s: warning: no %s in \"%s\":\n%s: is it the board's system directory? "
              "Written all the same.\n",
              name, kOnlineListName.data(), shown(output, directory).c_str(), name);
  output.write_error(message.view());
}

}  // namespace tav
