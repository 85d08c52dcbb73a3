// Reading a node's name and activity from the board files.
#include "monitor/node_status.h"

#include "core/board_files.h"
#include "core/text_file.h"
#include "host/host.h"

namespace tav {
namespace {

/// Reads the whole of the current line, however long (within the reader's limit), and
/// keeps its first piece in `first`. False when nothing could be read.
bool read_whole_line(TextFileReader& reader, NodeActivity& first) {
  if (!reader.read_line(first.sink())) {
    return false;
  }
  NodeActivity rest;
  bool more = !ends_line(first.view());
  while (more && reader.read_line(rest.sink())) {
    more = !ends_line(rest.view());
  }
  return true;
}

/// The activity text of a line 1 as read, or the fallback when there was none.
void activity_of(bool read, const NodeActivity& line, NodeActivity& out) {
  out.assign(read ? without_newline(line.view()) : kNoActivityInfo);
}

}  // namespace

NodeStatus::~NodeStatus() {
  if (list_ != kNoFile) {
    files_.close(list_);
  }
}

bool NodeStatus::opened_or_absent(const TextFileReader& reader) const {
  return reader.is_open() || !files_.last_failure().passing;
}

NodeStatus::Record NodeStatus::read_online_record(int node, NodeName& out) {
  if (list_state_ == List::not_opened) {
    PathText path;
    if (online_list_path(path.sink(), system_dir_)) {
      list_ = files_.open_read(path.c_str());
    }
    list_state_ = list_ != kNoFile                ? List::open
                  : files_.last_failure().passing ? List::unread
                                                  : List::missing;
  }
  if (list_state_ == List::missing) {
    return Record::no_list;
  }
  if (list_state_ == List::unread) {
    return Record::unread;
  }
  char record[kOnlineRecordSize];
  const FilePosition offset = FilePosition(node - 1) * kOnlineRecordSize;
  const int got = node < 1 ? 0 : files_.read_at(list_, offset, record, kOnlineRecordSize);
  if (got < 0) {
    return Record::unread;  // an I/O error, not a free node
  }
  // A regular file reads short only at its end: then there is no whole record.
  if (got != kOnlineRecordSize || record[0] == '\0') {
    return Record::free;
  }
  // A name without its terminator ends at the buffer's room, never past the record.
  out.assign({record, bounded_length(record, NodeName::capacity)});
  return Record::user_on_line;
}

bool NodeStatus::read_fake_name(int node, NodeName& out) {
  out.assign(kNoUserOnline);
  activity_read_for_ = node;
  activity_read_.assign(kNoActivityInfo);
  activity_was_read_ = true;
  PathText path;
  if (!activity_file_path(path.sink(), system_dir_, node)) {
    return true;
  }
  TextFileReader reader(files_, path.c_str(), kActivityReadLimit);
  activity_was_read_ = opened_or_absent(reader);
  // Line 1 is the activity; the name is line 2, however long line 1 is.
  NodeActivity activity;
  NodeActivity name;
  const bool has_activity = read_whole_line(reader, activity);
  activity_of(has_activity, activity, activity_read_);
  if (has_activity && reader.read_line(name.sink())) {
    out.assign(without_newline(name.view()).substr(0, kFakeNameLength));
  }
  return activity_was_read_;
}

bool NodeStatus::read_node_name(int node, NodeName& out) {
  out.assign(kNoUserOnline);
  switch (read_online_record(node, out)) {
    case Record::free:
      return read_fake_name(node, out);
    case Record::unread:
      return false;
    case Record::user_on_line:
    case Record::no_list:
      return true;
  }
  return true;
}

bool NodeStatus::read_node_activity(int node, NodeActivity& out) {
  if (node == activity_read_for_) {
    out.assign(activity_read_.view());
    return activity_was_read_;
  }
  out.assign(kNoActivityInfo);
  PathText path;
  if (!activity_file_path(path.sink(), system_dir_, node)) {
    return true;
  }
  TextFileReader reader(files_, path.c_str(), kActivityReadLimit);
  NodeActivity line;
  activity_of(reader.read_line(line.sink()), line, out);
  return opened_or_absent(reader);
}

}  // namespace tav
