// Fuzzes the node status readers: any bytes as the on-line list and as a node's
// activity file, for any node number. A name fits its 63 characters (36 when it is a
// free node's fake name), an activity its 79 and holds no newline, and every file is
// closed again when the status (which lives for one refresh) ends.
#include <fuzzer/FuzzedDataProvider.h>

#include "core/board_files.h"
#include "host/host.h"
#include "monitor/node_status.h"
#include "tests/fuzz/require.h"
#include "tests/support/memory_files.h"

using tav::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const int node = input.ConsumeIntegral<std::int16_t>();
  const bool with_list = input.ConsumeBool();
  tav::MemoryFileService files;
  tav::PathText path;
  tav::activity_file_path(path.sink(), "/board/", node);
  files.files[path.c_str()] = input.ConsumeRandomLengthString(400);
  if (with_list) {
    files.files["/board/ONLINE.PRO"] = input.ConsumeRemainingBytesAsString();
  }

  {
    tav::NodeStatus status(files, "/board/");
    tav::NodeName name;
    status.read_node_name(node, name);
    require(name.size() <= tav::NodeName::capacity);
    tav::NodeActivity activity;
    status.read_node_activity(node, activity);
    require(activity.size() <= 79);
    require(activity.view().find('\n') == std::string_view::npos);
  }
  require(files.open_handles() == 0);
  return 0;
}
