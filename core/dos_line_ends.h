// Writing text with the line ends of DOS: each LF goes out as CR LF, as a DOS
// program's text-mode stream writes it, to a file, a pipe or a caller's line. The
// programs' messages and a redirected screen on DOS and Windows pass through this,
// so that their bytes are the same there.
#pragma once

#include <cstddef>
#include <string_view>

namespace tav {

/// Hands `text` to `put` (called with a std::string_view, never an empty one) in
/// pieces: the bytes between line ends as they are, and each LF as "\r\n".
template <class Put>
void put_with_dos_line_ends(std::string_view text, Put&& put) {
  const char* start = text.data();
  const char* const end = start + text.size();
  for (const char* at = start; at != end; ++at) {
    if (*at == '\n') {
      if (at != start) {
        put(std::string_view(start, std::size_t(at - start)));
      }
      put(std::string_view("\r\n", 2));
      start = at + 1;
    }
  }
  if (start != end) {
    put(std::string_view(start, std::size_t(end - start)));
  }
}

}  // namespace tav
