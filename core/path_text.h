// The room of a directory or file name, as every program of the suite keeps one: a
// bounded text, so that a name too long for it is refused, never cut unseen; and the
// one rule by which every program joins a directory and its file names.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/text.h"

namespace tav {

/// Room of a directory or file name: at most 257 characters and the terminator.
inline constexpr std::size_t kPathRoom = 258;
using PathText = Text<kPathRoom>;

/// Replaces `out` by `directory` with `separator` appended unless it already ends in
/// it, so that a file name can follow directly: PROBOARD=C: names C:\USERDOES.3 and
/// C:\PB/ names C:\PB/\USERDOES.3, for tavfake, tavset and tavlix alike. False, with
/// `out` left alone, when the joined name does not fit.
inline bool join_directory(PathText& out, std::string_view directory, char separator) {
  const bool needs_separator = directory.empty() || directory.back() != separator;
  if (directory.size() + (needs_separator ? 1 : 0) > PathText::capacity) {
    return false;
  }
  out.assign(directory);
  if (needs_separator) {
    out.push_back(separator);
  }
  return true;
}

}  // namespace tav
