/*
 * Builds the paths of the board's shared files and recognises activity file names; a path counts
 * as good only when directory and name fit whole.
 */
#include "core/board_files.h"

#include "core/format.h"

namespace tav {
namespace {

/// True when `out` has room for `length` characters.
bool fits(const TextSink& out, std::size_t length) {
  // Callers pass the uncut length, since the size of a text already cut would always seem to fit.
  return length <= out.capacity();
}

}  // namespace

bool online_list_path(TextSink out, std::string_view directory) {
  out.assign(directory);
  out.append(kOnlineListName);
  return fits(out, directory.size() + kOnlineListName.size());
}

bool names_activity_file(std::string_view name) {
  // A bare stem is refused here, so the loop below has at least one character to check.
  if (name.size() <= kActivityFileStem.size() ||
      !equals_ignoring_case(name.substr(0, kActivityFileStem.size()), kActivityFileStem)) {
    return false;
  }
  for (const char c : name.substr(kActivityFileStem.size())) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

bool activity_file_path(TextSink out, std::string_view directory, std::int32_t node) {
  Text<16> name;
  format_text(name.sink(), "USERDOES.%ld", long(node));
  out.assign(directory);
  out.append(name.view());
  return fits(out, directory.size() + name.size());
}

}  // namespace tav
