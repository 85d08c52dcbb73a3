#include "core/command_tail.h"

namespace tav {

CommandTail::CommandTail(std::string_view program, std::string_view tail) {
  begin_argument();
  for (char c : program) {
    put(c);
  }
  end_argument();
  split_command_tail(tail, *this);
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
