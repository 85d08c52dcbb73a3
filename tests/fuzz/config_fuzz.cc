// Fuzzes the configuration file reader: any bytes as tavlix.ini, looked up under the
// keys the monitor asks for and under a key taken from the input, with any maximum
// length. A value never exceeds its maximum or its room, and numbers read from it
// never overflow.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "core/config_file.h"
#include "core/number.h"
#include "tests/fuzz/require.h"
#include "tests/support/memory_files.h"

using tav::fuzz::require;

namespace {

const char* const kKeys[] = {"LINES", "DELAY", "NODEX1", "LOGFILE3", "LOGKEY1", "LOGMSG20", ""};

void check_lookup(tav::MemoryFileService& files, std::string_view key, std::size_t max_length) {
  tav::Text<256> value("untouched");
  const bool found =
      tav::find_config_value(files, "/cfg/tavlix.ini", key, value.sink(), max_length);
  require(!found || value.size() <= max_length);
  require(found || value.view() == "untouched");  // a lookup that finds nothing leaves it
  tav::read_int16(value.view());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::size_t max_length = input.ConsumeIntegralInRange<std::size_t>(0, 300);
  const std::string own_key = input.ConsumeRandomLengthString(16);
  tav::MemoryFileService files;
  files.files["/cfg/tavlix.ini"] = input.ConsumeRemainingBytesAsString();
  for (const char* key : kKeys) {
    check_lookup(files, key, max_length);
  }
  check_lookup(files, own_key, max_length);
  require(files.open_handles() == 0);  // every lookup closes its file
  return 0;
}
