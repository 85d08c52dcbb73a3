// Fuzzes the log-derived activity: keywords, messages with "%l", the default, the
// tail size and the log itself all come from the input. The activity always fits its
// 79 characters, is the same whether the tail is read forward or whole and scanned
// from its end, and the log is closed afterwards.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "monitor/log_activity.h"
#include "tests/fuzz/require.h"
#include "tests/support/memory_files.h"

using tav::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  static tav::MonitorSettings settings;  // large; built once, refilled per input
  settings = tav::MonitorSettings();
  settings.log_key_count = input.ConsumeIntegralInRange<int>(0, tav::kMaxLogKeys);
  for (int k = 0; k < settings.log_key_count; ++k) {
    settings.LOGKEY[k].assign(input.ConsumeRandomLengthString(12));
    settings.LOGMSG[k].assign(input.ConsumeRandomLengthString(40));
  }
  settings.LOGDEFAULT.assign(input.ConsumeRandomLengthString(40));
  settings.LOGSIZE = input.ConsumeIntegral<std::int16_t>();
  if (settings.LOGSIZE == 0) {
    settings.LOGSIZE = 1000;
  }
  const int node = input.ConsumeIntegralInRange<int>(-1, tav::kMaxLogNodes + 1);
  if (node >= 1 && node <= tav::kMaxLogNodes) {
    settings.LOGFILE[node - 1].assign("/logs/node.log");
  }
  tav::MemoryFileService files;
  files.files["/logs/node.log"] = input.ConsumeRemainingBytesAsString();

  tav::Text<80> activity;
  tav::derive_log_activity(settings, files, node, activity.sink());
  require(activity.size() <= 79);
  require(files.open_handles() == 0);
  static char room[32 * 1024];
  tav::Text<80> from_the_end;
  tav::derive_log_activity(settings, files, node, from_the_end.sink(), {room, sizeof room});
  require(from_the_end == activity);
  require(files.open_handles() == 0);
  return 0;
}
