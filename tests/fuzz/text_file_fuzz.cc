// Fuzzes the DOS text-mode line reader: any bytes as a file, read in lines of any
// room under any byte limit, with new starts in between. A line never exceeds its
// room, a newline only ever ends a line, and the reader always comes to an end.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "core/text_file.h"
#include "tests/fuzz/require.h"
#include "tests/support/memory_files.h"

using tav::fuzz::require;

namespace {

template <std::size_t Room>
bool read_one(tav::TextFileReader& reader) {
  tav::Text<Room> line;
  const bool read = reader.read_line(line.sink());
  const std::size_t newline = line.view().find('\n');
  require(line.size() <= Room - 1);
  require(newline == std::string_view::npos || newline + 1 == line.size());
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string script = input.ConsumeRandomLengthString(32);
  const int limit = input.ConsumeIntegralInRange<int>(-1, 4096);
  tav::MemoryFileService files;
  files.files["/f"] = input.ConsumeRemainingBytesAsString();
  {
    tav::TextFileReader reader(files, "/f", limit);
    // Each byte of the script picks a line room or a new start; the reads after it
    // run to the end, which must come within the file's size in reads.
    for (unsigned char step : script) {
      switch (step % 5) {
        case 0:
          read_one<2>(reader);
          break;
        case 1:
          read_one<80>(reader);
          break;
        case 2:
          read_one<127>(reader);
          break;
        case 3:
          reader.start_at(reader.size() - step);
          break;
        default:
          reader.start_at(step);
          break;
      }
    }
    std::size_t reads = 0;
    while (read_one<80>(reader)) {
      require(++reads <= size + 1);
    }
    require(reader.at_end());
  }
  require(files.open_handles() == 0);
  return 0;
}
