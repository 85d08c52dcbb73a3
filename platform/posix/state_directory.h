// Where the suite keeps its state on a POSIX system, by the XDG base directories:
// the record of calls that tavweb writes and tavlast reads.
#pragma once

#include <string>

namespace tav::posix {

/// $XDG_STATE_HOME/tavlix/history.db, with $HOME/.local/state where XDG_STATE_HOME is
/// unset or not absolute; empty when neither says where.
std::string default_history_path();

/// Makes the missing directories above `file`, each for its owner alone; false with
/// `error` when one cannot be made.
bool make_parent_directories(const std::string& file, std::string& error);

}  // namespace tav::posix
