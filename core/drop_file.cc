/*
 * Takes a node number from the fourth line of a drop file and words the failure when there is
 * none. The reader's result and the kept line are meant to be passed on to the describing
 * function, which quotes them.
 */
#include "core/drop_file.h"

#include "core/blanks.h"
#include "core/format.h"
#include "core/input_text.h"
#include "core/node_number.h"
#include "core/text_file.h"

namespace tav {
namespace {

/// More than the first four lines of any drop file a BBS writes.
constexpr FilePosition kHeadBytes = 1024;

}  // namespace

DropFileResult read_drop_file_node(FileService& files, const char* path, std::uint16_t& node,
                                   DropFileLine& line) {
  TextFileReader reader(files, path, kHeadBytes);
  if (!reader.is_open()) {
    return DropFileResult::unreadable;
  }
  // Lines 1 to 3 are skipped piece by piece, whatever their length; of line 4 only
  // its start is kept, which is more than any node number needs.
  Text<64> piece;
  // A line longer than the piece arrives in several reads, and only the read that ends it adds 1.
  // A file that ends too early gives no_node_line, a failed read unreadable.
  for (int lines = 0; lines < 3;) {
    if (!reader.read_line(piece.sink())) {
      return reader.read_failed() ? DropFileResult::unreadable : DropFileResult::no_node_line;
    }
    lines += ends_line(piece.view()) ? 1 : 0;
  }
  if (!reader.read_line(piece.sink())) {
    return reader.read_failed() ? DropFileResult::unreadable : DropFileResult::no_node_line;
  }
  // Stored before parsing so that not_a_node has a text to quote. Parsing sees this cut copy, so
  // the number must lie within the first 40 characters, leading blanks included.
  line.assign(without_newline(piece.view()));
  return parse_node_number(without_blanks(line.view()), node) ? DropFileResult::found
                                                              : DropFileResult::not_a_node;
}

void describe_drop_file_failure(TextSink out, DropFileResult result, std::string_view path,
                                const DropFileLine& line) {
  Text<300> quoted_path;
  append_for_message(quoted_path.sink(), path, InputEncoding::cp437);
  DropFileLine quoted_line;
  append_for_message(quoted_line.sink(), line.view(), InputEncoding::cp437);
  switch (result) {
    case DropFileResult::found:
      out.clear();
      return;
    case DropFileResult::unreadable:
      format_text(out, "cannot read the drop file \"%s\" (no such regular file)",
                  quoted_path.c_str());
      return;
    case DropFileResult::no_node_line:
      format_text(out, "the drop file \"%s\" has no fourth line (the node number)",
                  quoted_path.c_str());
      return;
    case DropFileResult::not_a_node:
      // The cast matches %u, which takes an unsigned from the variable arguments.
      format_text(out, "line 4 of the drop file \"%s\" is no node number (1-%u): \"%s\"",
                  quoted_path.c_str(), unsigned(kHighestNodeNumber), quoted_line.c_str());
      return;
  }
}

}  // namespace tav
