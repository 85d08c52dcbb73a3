// Fuzzes a refresh of the status screen from end to end: the settings from any
// tavlix.ini, any on-line list, activity files and log for the nodes on screen, and
// any scroll offset; then the files change and the screen is refreshed again. Each
// text shown fits host_print's room, every file is closed, and a refresh costs at most
// one flash (its changed fields flash together) in virtual time.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "core/board_files.h"
#include "monitor/screen.h"
#include "tests/fuzz/fuzz_host.h"
#include "tests/fuzz/require.h"

using tav::fuzz::require;

namespace {

void fill_board(FuzzedDataProvider& input, tav::MemoryFileService& files, int first, int last) {
  for (int node = first; node <= last; ++node) {
    tav::PathText path;
    tav::activity_file_path(path.sink(), "/board/", node);
    files.files[path.c_str()] = input.ConsumeRandomLengthString(200);
  }
  files.files["/board/ONLINE.PRO"] = input.ConsumeRandomLengthString(700);
  files.files["/board/node.log"] = input.ConsumeRandomLengthString(1500);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  tav::MemoryFileService files;
  tav::fuzz::FuzzHost host(files);
  host.mutable_values().node_count = input.ConsumeIntegralInRange<std::uint16_t>(0, 40);
  std::string ini = input.ConsumeRandomLengthString(1500);
  ini += "\r\nLOGFILE1=/board/node.log\r\nLOGFILE2=/board/node.log\r\n";
  files.files["/cfg/tavlix.ini"] = ini;

  static tav::MonitorSettings settings;  // large; kept out of the stack frame
  settings = tav::read_settings(host);
  const auto scroll_offset = input.ConsumeIntegralInRange<std::int16_t>(0, 40);
  const int first = 1 + scroll_offset;
  const int last = settings.VISIBLE + scroll_offset;

  tav::MonitorServices services{host, files, host};
  tav::Screen screen(services, settings);
  for (int round = 0; round < 2; ++round) {
    fill_board(input, files, first, last);
    const std::uint64_t before = host.now_ms;
    screen.refresh_screen(scroll_offset);
    require(host.now_ms - before <= 4 * 75);
    require(files.open_handles() == 0);
  }
  return 0;
}
