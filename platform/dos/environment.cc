// The environment block is a run of "NAME=value" texts, each ended by a zero byte,
// then an empty one; DOS 3 and later follow it with a word count (1) and the
// program's path. It lies in its own segment, named at offset 2Ch of the program
// segment prefix, so it is read byte by byte through that segment.
#include "platform/dos/environment.h"

#include <cstdint>

#include "platform/dos/far_memory.h"

namespace tav::dos {
namespace {

// DOS keeps an environment block below 32 KB; a scan never runs past that.
constexpr std::uint16_t kBlockLimit = 0x8000;

std::uint16_t environment_segment() {
  return far_word(own_segment(), 0x2C);
}

/// Copies the text at `offset` up to its zero byte into `out`; the offset behind it.
std::uint16_t copy_text(std::uint16_t segment, std::uint16_t offset, TextSink out) {
  out.clear();
  for (; offset < kBlockLimit; ++offset) {
    char c = char(far_byte(segment, offset));
    if (c == '\0') {
      return offset + 1;
    }
    out.push_back(c);
  }
  return offset;
}

}  // namespace

bool environment_value(std::string_view name, TextSink value) {
  value.clear();
  std::uint16_t segment = environment_segment();
  if (segment == 0) {
    return false;
  }
  Text<512> entry;
  std::uint16_t offset = 0;
  while (offset < kBlockLimit) {
    offset = copy_text(segment, offset, entry.sink());
    if (entry.empty()) {
      return false;
    }
    std::string_view text = entry.view();
    std::size_t equals = text.find('=');
    if (equals != std::string_view::npos && equals_ignoring_case(text.substr(0, equals), name)) {
      value.assign(text.substr(equals + 1));
      return true;
    }
  }
  return false;
}

void program_path(TextSink path) {
  path.clear();
  std::uint16_t segment = environment_segment();
  if (segment == 0) {
    return;
  }
  Text<512> entry;
  std::uint16_t offset = 0;
  do {
    offset = copy_text(segment, offset, entry.sink());
  } while (!entry.empty() && offset < kBlockLimit);
  if (offset + 2 < kBlockLimit && far_word(segment, offset) >= 1) {
    copy_text(segment, offset + 2, path);
  }
}

}  // namespace tav::dos
