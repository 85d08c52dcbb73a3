#include "platform/dos/read_once_file.h"

#include "core/config_file.h"
#include "platform/dos/far_memory.h"

namespace tav::dos {
namespace {

/// The handle of the file held in memory; DOS's own handles are below 256.
constexpr FileHandle kHeldFile = 0x7fff;
/// A segment is 64 KB, 1000h paragraphs of 16 bytes.
constexpr std::uint32_t kSegmentParagraphs = 0x1000;
/// The most bytes one DOS read is given here.
constexpr std::uint16_t kFarReadSize = 0x8000;

static_assert(kConfigReadLimit <= FilePosition(kSegmentParagraphs) * 16,
              "the settings file must fit one segment");

/// The segment above the program's own, or 0 when DOS gave the program less memory
/// than that (the word at offset 2 of the program segment prefix is the segment after
/// the program's memory).
std::uint16_t far_segment() {
  const std::uint32_t segment = std::uint32_t(own_segment()) + kSegmentParagraphs;
  const std::uint32_t end_of_memory = far_word(own_segment(), 2);
  return segment + kSegmentParagraphs <= end_of_memory ? std::uint16_t(segment) : 0;
}

/// INT 21h 3Fh into `segment`:`offset`: the count read, or -1.
int read_into_far(FileHandle file, std::uint16_t segment, std::uint16_t offset,
                  std::uint16_t count) {
  std::uint16_t ax = 0x3f00;
  std::uint8_t carry = 0;
  asm volatile(
      "pushw %%ds\n\t"
      "movw %[segment], %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds\n\t"
      "setc %[carry]"
      : "+a"(ax), [carry] "=qm"(carry)
      : "b"(std::uint16_t(file)), "c"(count), "d"(offset), [segment] "r"(segment)
      : "cc", "memory");
  return carry != 0 ? -1 : int(ax);
}

}  // namespace

bool ReadOnceFile::take_in(const char* path) {
  const std::string_view name(path);
  const std::uint16_t segment = far_segment();
  if (segment == 0 || name.size() > path_.capacity) {
    return false;
  }
  path_.assign(name);
  const FileHandle file = disk_.open_read(path);
  opened_ = file != kNoFile;
  while (opened_ && size_ < std::uint32_t(kConfigReadLimit)) {
    const int count = read_into_far(file, segment, std::uint16_t(size_), kFarReadSize);
    size_ += count > 0 ? std::uint32_t(count) : 0;
    if (count < int(kFarReadSize)) {
      break;  // a short read of a regular file is its end
    }
  }
  if (opened_) {
    disk_.close(file);
  }
  return true;
}

FileHandle ReadOnceFile::open_read(const char* path) {
  const bool held = !path_.empty() ? path_.view() == path : take_in(path);
  if (!held) {
    return disk_.open_read(path);
  }
  return opened_ ? kHeldFile : kNoFile;
}

FilePosition ReadOnceFile::size(FileHandle file) {
  return file == kHeldFile ? FilePosition(size_) : disk_.size(file);
}

int ReadOnceFile::read_at(FileHandle file, FilePosition position, char* buffer, int size) {
  if (file != kHeldFile) {
    return disk_.read_at(file, position, buffer, size);
  }
  if (position < 0 || size < 0) {
    return -1;
  }
  if (position >= FilePosition(size_)) {
    return 0;
  }
  const FilePosition left = FilePosition(size_) - position;
  const auto count = std::uint16_t(left < size ? left : size);
  copy_from_far(far_segment(), std::uint16_t(position), buffer, count);
  return count;
}

void ReadOnceFile::close(FileHandle file) {
  if (file != kHeldFile) {
    disk_.close(file);
  }
}

}  // namespace tav::dos
