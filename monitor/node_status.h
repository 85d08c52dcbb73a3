// What the monitor shows for one node: the name of the user on line there (from the
// host's on-line list, or a free node's fake name from its activity file) and the
// user's activity (line 1 of the node's activity file). Every failure becomes a
// fallback text; a failure that may pass (no descriptor left, an I/O error) is told
// apart, so that a caller can keep what it showed instead of calling the node free.
//
// A NodeStatus lives for one refresh of the screen: it opens the on-line list at its
// first name read and keeps it open for the other lines of that refresh, and it
// reads a free node's activity file once for both its lines. Nothing is kept from one
// NodeStatus to the next, so every refresh sees the files as they are.
#pragma once

#include <string_view>

#include "core/file_service.h"
#include "core/text.h"

namespace tav {

class TextFileReader;

/// A node's name: the room of one on-line record, at most 63 characters.
using NodeName = Text<64>;
/// A node's activity: at most 79 characters.
using NodeActivity = Text<80>;

inline constexpr std::string_view kNoUserOnline = "No User OnLine";
inline constexpr std::string_view kNoActivityInfo = "zur Zeit keine Info";
/// The most characters of a fake name that are shown.
inline constexpr std::size_t kFakeNameLength = 36;
/// The most bytes of an activity file read: a fake name (line 2) that does not start
/// within them is not looked for, however long line 1 is.
inline constexpr FilePosition kActivityReadLimit = 4096;

class NodeStatus {
 public:
  /// Reads the board files in `system_dir` (ending in a separator) through `files`,
  /// telling it that a new read of the board begins.
  NodeStatus(FileService& files, std::string_view system_dir)
      : files_(files), system_dir_(system_dir) {
    files_.begin_board_read();
  }
  /// Closes the on-line list.
  ~NodeStatus();

  NodeStatus(const NodeStatus&) = delete;
  NodeStatus& operator=(const NodeStatus&) = delete;

  /// The name to show for `node`: the on-line user's name; for a free node the
  /// second line of its activity file (at most 36 characters); else "No User OnLine".
  /// Without an on-line list every node shows "No User OnLine". False when a file
  /// could not be read for a reason that may pass (`out` then holds the fallback).
  bool read_node_name(int node, NodeName& out);

  /// The first line of `node`'s activity file (at most 79 characters, without its
  /// newline), or "zur Zeit keine Info" when there is none. False as for the name.
  bool read_node_activity(int node, NodeActivity& out);

 private:
  enum class Record { user_on_line, free, no_list, unread };
  /// Reads node `node`'s on-line record and puts its name into `out` when a user is
  /// on line there.
  Record read_online_record(int node, NodeName& out);
  /// The fake name of a free node into `out`, keeping line 1 for read_node_activity;
  /// false when the activity file could not be read for a passing reason.
  bool read_fake_name(int node, NodeName& out);
  /// False when `reader` did not open for a passing reason.
  bool opened_or_absent(const TextFileReader& reader) const;

  FileService& files_;
  std::string_view system_dir_;
  enum class List { not_opened, open, missing, unread };
  List list_state_ = List::not_opened;
  FileHandle list_ = kNoFile;
  /// The node whose activity file read_fake_name read last (0: none), the activity
  /// it gave and whether it could be read.
  int activity_read_for_ = 0;
  NodeActivity activity_read_;
  bool activity_was_read_ = true;
};

}  // namespace tav
