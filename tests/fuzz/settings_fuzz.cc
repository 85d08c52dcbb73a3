// Fuzzes the monitor's settings: any bytes as tavlix.ini and any node count. The
// settings that come out always fit the monitor's tables: no more display lines or
// keyword pairs than there is room for, field lengths within the field text, texts
// within their rooms, and a tail size that is never 0.
#include <fuzzer/FuzzedDataProvider.h>

#include "monitor/settings.h"
#include "tests/fuzz/fuzz_host.h"
#include "tests/fuzz/require.h"

using tav::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  tav::MemoryFileService files;
  tav::fuzz::FuzzHost host(files);
  host.mutable_values().node_count = input.ConsumeIntegral<std::uint16_t>();
  files.files["/cfg/tavlix.ini"] = input.ConsumeRemainingBytesAsString();

  static tav::MonitorSettings settings;  // large; kept out of the stack frame
  settings = tav::read_settings(host);
  require(settings.VISIBLE <= tav::kMaxDisplayLines);
  require(settings.log_key_count >= 0 && settings.log_key_count <= tav::kMaxLogKeys);
  require(settings.LOGSIZE != 0);
  for (const tav::LineLayout& line : settings.layout) {
    require(line.NAMELENGTH >= -1 && line.NAMELENGTH <= tav::kMaxFieldLength);
    require(line.ACTILENGTH >= -1 && line.ACTILENGTH <= tav::kMaxFieldLength);
  }
  for (int k = 0; k < settings.log_key_count; ++k) {
    require(settings.LOGKEY[k].size() <= 79 && settings.LOGMSG[k].size() <= 79);
  }
  require(settings.HIDEUSER.size() <= 39 && settings.HIDENAME.size() <= 39);
  require(files.open_handles() == 0);
  return 0;
}
