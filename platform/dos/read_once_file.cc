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

/// A small hash of the key `key`, which no letter case changes. Called, not copied
/// into its two callers, for the room it takes in the .COM.
[[gnu::noinline]] std::uint8_t key_hash(std::string_view key) {
  std::uint8_t hash = 0;
  for (char c : key) {
    hash = std::uint8_t(hash * 31 + std::uint8_t(ascii_upper(c)));
  }
  return hash;
}

/// Where the file position of entry `entry` of the index lies in the far segment.
std::uint16_t position_word(std::uint16_t entry) {
  return std::uint16_t(kSegmentParagraphs * 16 - 2u * (entry + 1u));
}

}  // namespace

bool ReadOnceFile::find_config_value(const char* path, std::string_view key, TextSink value,
                                     std::size_t max_length) {
  ConfigReader reader(*this, path);  // the first open of the settings file reads it in
  const std::uint16_t segment = far_segment();
  const bool held = reader.handle() == kHeldFile;
  if (held && !indexed_) {
    // One pass over the file notes its entries in the far segment: a hash of each
    // key in a row behind the file, and each entry's file position in a row of words
    // down from the segment's end. A file that leaves no room for them is read whole
    // at every look-up.
    indexed_ = true;
    ConfigLine line;
    while (index_fits_ && reader.next(line)) {
      if (line.kind == ConfigLine::Kind::entry &&
          (index_fits_ = size_ + 3u * (entries_ + 1u) <= kSegmentParagraphs * 16)) {
        set_far_byte(segment, std::uint16_t(size_ + entries_), key_hash(line.key));
        set_far_word(segment, position_word(entries_++), std::uint16_t(line.start));
      }
    }
    reader.start_at(0);
  }
  if (!held || !index_fits_) {
    return reader.find_value(key, value, max_length);
  }
  // Each entry whose key has the hash is read alone.
  const std::uint8_t hash = key_hash(key);
  const auto end = std::uint16_t(size_ + entries_);
  for (auto at = std::uint16_t(size_); (at = find_far_byte(segment, at, end - at, hash)) != end;
       ++at) {
    reader.start_at(far_word(segment, position_word(at - std::uint16_t(size_))));
    if (reader.find_value(key, value, max_length, 1)) {
      return true;
    }
  }
  return false;
}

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
