// Reading a node's name and activity from the board files.
#include "monitor/node_status.h"

#include "core/board_files.h"
#include "core/text_file.h"
#include "host/host.h"

namespace tav {
namespace {

/// A text read of at most 79 characters, as the activity file's lines are read.
using LinePiece = Text<80>;

/// Reads the whole of the current line, however long, and keeps its first piece in
/// `first`. False when nothing could be read.
bool read_whole_line(TextFileReader& reader, LinePiece& first) {
  if (!reader.read_line(first.sink())) {
    return false;
  }
  LinePiece rest;
  bool more = !ends_line(first.view());
  while (more && reader.read_line(rest.sink())) {
    more = !ends_line(rest.view());
  }
  return true;
}

}  // namespace

NodeStatus::Record NodeStatus::read_online_record(int node, NodeName& out) {
  PathText path;
  if (!online_list_path(path.sink(), system_dir_)) {
    return Record::no_list;
  }
  const FileHandle list = files_.open_read(path.c_str());
  if (list == kNoFile) {
    return Record::no_list;
  }
  char record[kOnlineRecordSize];
  int filled = 0;
  const std::int32_t offset = std::int32_t(node - 1) * kOnlineRecordSize;
  if (node >= 1 && files_.seek(list, offset, SeekFrom::start) == offset) {
    while (filled < kOnlineRecordSize) {
      const int count = files_.read(list, record + filled, kOnlineRecordSize - filled);
      if (count <= 0) {
        break;
      }
      filled += count;
    }
  }
  files_.close(list);
  if (filled < kOnlineRecordSize || record[0] == '\0') {
    return Record::free;
  }
  // A name without its terminator ends at the buffer's room, never past the record.
  out.assign({record, bounded_length(record, NodeName::capacity)});
  return Record::user_on_line;
}

void NodeStatus::read_fake_name(int node, NodeName& out) {
  out.assign(kNoUserOnline);
  PathText path;
  if (!activity_file_path(path.sink(), system_dir_, node)) {
    return;
  }
  TextFileReader reader(files_, path.c_str());
  if (!reader.is_open()) {
    return;
  }
  // Line 1 is the activity; the name is line 2, however long line 1 is.
  LinePiece activity;
  LinePiece name;
  if (!read_whole_line(reader, activity) || !reader.read_line(name.sink())) {
    return;
  }
  out.assign(without_newline(name.view()).substr(0, kFakeNameLength));
}

void NodeStatus::read_node_name(int node, NodeName& out) {
  out.assign(kNoUserOnline);
  if (read_online_record(node, out) == Record::free) {
    read_fake_name(node, out);
  }
}

void NodeStatus::read_node_activity(int node, NodeActivity& out) {
  out.assign(kNoActivityInfo);
  PathText path;
  if (!activity_file_path(path.sink(), system_dir_, node)) {
    return;
  }
  TextFileReader reader(files_, path.c_str());
  LinePiece line;
  if (!reader.is_open() || !reader.read_line(line.sink())) {
    return;
  }
  out.assign(without_newline(line.view()));
}

}  // namespace tav
