// Splitting a DOS command tail into arguments, as the tool's start-up does before
// its logic runs (on POSIX the shell has done it already). Arguments are parted by
// runs of blanks and tabs. One that begins with a double quote runs to the next
// double quote and may hold blanks; the quotes are not part of it, and what follows
// the closing quote begins the next argument. A backslash before a double quote
// stands for a plain double quote, inside quotes or out; inside quotes a backslash
// before a backslash stands for one backslash. Every other backslash is kept as it is.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/blanks.h"

namespace tav {

/// Splits `tail` into arguments by the rule above, for `sink`: sink.begin_argument() at
/// the start of each argument, sink.put(c) for each of its characters and
/// sink.end_argument() at its end. The tail ends at its end or at a carriage return.
/// One rule for every program that is given a command tail rather than arguments.
template <typename Sink>
void split_command_tail(std::string_view tail, Sink& sink);

class CommandTail {
 public:
  /// Room for the texts of all arguments, terminators included: enough for any tail
  /// DOS can pass (127 characters) behind a program name of up to 256.
  static constexpr std::size_t kRoom = 512;
  /// Arguments kept, argument 0 included; a tail of 127 characters has fewer.
  static constexpr int kMaxArguments = 80;

  /// Argument 0 is `program`; the others come from `tail`, which ends at its end or at
  /// a carriage return (DOS ends the tail in its program segment prefix with one).
  /// An argument that finds no room left is dropped, and every one after it.
  CommandTail(std::string_view program, std::string_view tail);

  CommandTail(const CommandTail&) = delete;
  CommandTail& operator=(const CommandTail&) = delete;

  int count() const { return count_; }

  /// The sink of split_command_tail: an argument begins, takes a character, ends.
  void begin_argument();
  /// Adds `c` to the argument begun last; once the room is used up, that argument and
  /// all later ones are dropped.
  void put(char c);
  /// Ends the argument begun last.
  void end_argument();
  /// The arguments as a C start-up gives them to main: `count()` texts and a null.
  const char* const* arguments() const { return arguments_; }

 private:
  char chars_[kRoom] = {};
  std::size_t used_ = 0;
  std::size_t start_ = 0;  ///< where the argument begun last starts in chars_
  const char* arguments_[kMaxArguments + 1] = {};
  int count_ = 0;
  bool full_ = false;
};

template <typename Sink>
void split_command_tail(std::string_view tail, Sink& sink) {
  const std::size_t cr = tail.find('\r');
  if (cr != std::string_view::npos) {
    tail = tail.substr(0, cr);
  }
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
    sink.begin_argument();
    while (i < n) {
      const char c = tail[i];
      const char next = i + 1 < n ? tail[i + 1] : '\0';
      if (c == '\\' && (next == '"' || (quoted && next == '\\'))) {
        sink.put(next);
        i += 2;
        continue;
      }
      if (quoted ? c == '"' : is_blank(c)) {
        if (quoted) {
          ++i;
        }
        break;
      }
      sink.put(c);
      ++i;
    }
    sink.end_argument();
  }
}

}  // namespace tav
