// Fuzzes the key decoder: any bytes from the terminal, local keys offered to the hook
// in between, and any byte for a waited-for key. Every read gives no key, a character
// 1-255 or one of the four cursor codes; no read waits more than the half second an
// escape sequence may take; and the input is used up in a bounded number of reads.
#include <fuzzer/FuzzedDataProvider.h>

#include "monitor/keys.h"
#include "tests/fuzz/fuzz_host.h"
#include "tests/fuzz/require.h"

using tav::fuzz::require;

namespace {

bool is_key_code(int key) {
  return key == tav::kNoKey || (key >= 1 && key <= 255) || key == tav::kKeyUp ||
         key == tav::kKeyDown || key == tav::kKeyLeft || key == tav::kKeyRight;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  tav::MemoryFileService files;
  tav::fuzz::FuzzHost host(files);
  host.waited_key = input.ConsumeIntegral<std::uint8_t>();
  tav::KeyReader keys(host);
  keys.install_key_hook();
  std::size_t reads = 0;
  while (input.remaining_bytes() > 0) {
    const std::uint8_t step = input.ConsumeIntegral<std::uint8_t>();
    if (step < 32 && host.local_key_handler() != nullptr) {
      host.local_key_handler()->handle_key(input.ConsumeIntegral<std::uint16_t>());
    } else if (step < 200) {
      host.keys.push_back(input.ConsumeIntegral<std::uint8_t>());
    } else {
      const std::uint64_t before = host.now_ms;
      require(is_key_code(keys.read_key()));
      require(host.now_ms - before <= 500);
      ++reads;
    }
  }
  // Whatever is left comes out, and then nothing more. A dropped escape sequence
  // reads as no key while bytes still wait, so the loop runs until none do.
  const std::size_t limit = reads + host.keys.size() * 2 + 4;
  while (keys.read_key() != tav::kNoKey || !host.keys.empty()) {
    require(++reads <= limit);
  }
  require(keys.read_key() == tav::kNoKey);
  keys.remove_key_hook();
  return 0;
}
