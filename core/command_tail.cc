/*
 * Splits a command tail in one pass of the constructor, which copies characters into chars_
 * through begin_argument, put and end_argument, in that order for each argument. Once full_ is set
 * it stays set, so later arguments are dropped even if they would fit.
 */
#include "core/command_tail.h"

#include "core/blanks.h"

namespace tav {

CommandTail::CommandTail(std::string_view program, std::string_view tail) {
  // Done before any splitting, so a carriage return ends the tail inside quotes too.
  const std::size_t cr = tail.find('\r');
  if (cr != std::string_view::npos) {
    tail = tail.substr(0, cr);
  }
  begin_argument();
  for (char c : program) {
    put(c);
  }
  end_argument();

  std::size_t i = 0;
  const std::size_t n = tail.size();
  for (;;) {
    while (i < n && is_blank(tail[i])) {
      ++i;
    }
    if (i == n) {
      break;
    }
    const bool quoted = tail[i] == '"';
    if (quoted) {
      ++i;
    }
    begin_argument();
    while (i < n) {
      const char c = tail[i];
      // At the end of the tail this is a zero, which matches neither escape, so a final backslash
      // is kept.
      const char next = i + 1 < n ? tail[i + 1] : '\0';
      if (c == '\\' && (next == '"' || (quoted && next == '\\'))) {
        put(next);
        i += 2;
        continue;
      }
      if (quoted ? c == '"' : is_blank(c)) {
        if (quoted) {
          ++i;
        }
        break;
      }
      put(c);
      ++i;
    }
    end_argument();
  }
}

void CommandTail::begin_argument() {
  // Each argument needs at least its terminator, and the list its closing null.
  if (count_ == kMaxArguments || used_ == kRoom) {
    full_ = true;
  }
  start_ = used_;
}

void CommandTail::put(char c) {
  // The last byte of the room is kept for the terminator.
  if (full_ || used_ + 1 >= kRoom) {
    full_ = true;
    return;
  }
  chars_[used_++] = c;
}

void CommandTail::end_argument() {
  // The slot at count_ stays null from its initializer, which closes the list.
  if (full_) {
    return;
  }
  chars_[used_++] = '\0';
  arguments_[count_++] = chars_ + start_;
}

}  // namespace tav
