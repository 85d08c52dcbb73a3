#include "platform/dos/dos_files.h"

#include "platform/dos/interrupt_call.h"

namespace tav::dos {
namespace {

constexpr std::uint16_t kOpenForReading = 0x3d00;
constexpr std::uint16_t kOpenForWriting = 0x3d01;
constexpr std::uint16_t kFileNotFound = 2;
/// The last position INT 21h 42h reaches: positions are 32-bit and signed here.
constexpr FilePosition kLastPosition = 0x7fffffff;

std::uint16_t near_address(const void* data) {
  return std::uint16_t(std::uintptr_t(data));
}

/// True when the last name of `path` is longer than 8.3 (a name of more than eight
/// characters or an extension of more than three). DOS cuts such a name to fit and
/// opens whatever file the cut name is: USERDOES.1000 would be node 100's file.
bool cut_by_dos(const char* path) {
  const char* name = path;
  for (const char* c = path; *c != '\0'; ++c) {
    if (*c == '\\' || *c == '/' || *c == ':') {
      name = c + 1;
    }
  }
  int stem = 0;
  int extension = -1;  // no point yet
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c == '.' && extension < 0) {
      extension = 0;
    } else if (extension < 0) {
      ++stem;
    } else {
      ++extension;
    }
  }
  return stem > 8 || extension > 3;
}

FileHandle open_file(const char* path, std::uint16_t function) {
  if (cut_by_dos(path)) {
    return kNoFile;
  }
  CpuRegisters out = dos_call({.ax = function, .dx = near_address(path)});
  return out.carry ? kNoFile : FileHandle(out.ax);
}

/// Moves `file` (INT 21h 42h, AL 0 from the start, 2 from the end); the new position
/// from the start, or -1.
std::int32_t move_to(FileHandle file, std::int32_t offset, std::uint8_t origin) {
  const auto distance = std::uint32_t(offset);
  CpuRegisters out = dos_call({.ax = std::uint16_t(0x4200 | origin),
                               .bx = std::uint16_t(file),
                               .cx = std::uint16_t(distance >> 16),
                               .dx = std::uint16_t(distance & 0xffff)});
  if (out.carry) {
    return -1;
  }
  return std::int32_t((std::uint32_t(out.dx) << 16) | out.ax);
}

/// Writes `size` bytes at the file's position (0 bytes cut the file there); true when
/// DOS took them all.
bool write_at_position(FileHandle file, const char* data, int size) {
  CpuRegisters out = dos_call({.ax = 0x4000,
                               .bx = std::uint16_t(file),
                               .cx = std::uint16_t(size),
                               .dx = near_address(data)});
  return !out.carry && out.ax == std::uint16_t(size);
}

}  // namespace

FileHandle DosFileService::open_read(const char* path) {
  const FileHandle file = open_file(path, kOpenForReading);
  if (file == kNoFile) {
    return kNoFile;
  }
  // INT 21h 4400h: the handle's device information; bit 7 set for a device.
  const CpuRegisters info = dos_call({.ax = 0x4400, .bx = std::uint16_t(file)});
  if (info.carry || (info.dx & 0x80) != 0) {
    close(file);
    return kNoFile;
  }
  return file;
}

FilePosition DosFileService::size(FileHandle file) {
  const std::int32_t end = move_to(file, 0, 2);
  return end < 0 ? 0 : end;
}

int DosFileService::read_at(FileHandle file, FilePosition position, char* buffer, int size) {
  if (position < 0 || position > kLastPosition || size < 0 ||
      move_to(file, std::int32_t(position), 0) != position) {
    return -1;
  }
  if (size == 0) {
    return 0;
  }
  CpuRegisters out = dos_call({.ax = 0x3f00,
                               .bx = std::uint16_t(file),
                               .cx = std::uint16_t(size),
                               .dx = near_address(buffer)});
  return out.carry ? -1 : int(out.ax);
}

void DosFileService::close(FileHandle file) {
  dos_call({.ax = 0x3e00, .bx = std::uint16_t(file)});
}

FileHandle DosFileService::begin_replacement(const char* path) {
  if (replacement_ != kNoFile) {
    return kNoFile;
  }
  if (cut_by_dos(path)) {
    return kNoFile;
  }
  CpuRegisters out = dos_call({.ax = kOpenForWriting, .dx = near_address(path)});
  if (out.carry && out.ax == kFileNotFound) {
    // DOS makes the name upper case itself; CX 0 gives a plain file.
    out = dos_call({.ax = 0x3c00, .cx = 0, .dx = near_address(path)});
  }
  if (out.carry) {
    return kNoFile;
  }
  replacement_ = FileHandle(out.ax);
  content_size_ = 0;
  overflowed_ = false;
  return replacement_;
}

bool DosFileService::write(FileHandle file, const char* data, int size) {
  if (file != replacement_ || size < 0 || size > kReplacementRoom - content_size_) {
    overflowed_ = true;
    return false;
  }
  for (int i = 0; i < size; ++i) {
    content_[content_size_++] = data[i];
  }
  return true;
}

bool DosFileService::commit_replacement(FileHandle file) {
  if (file != replacement_) {
    return false;
  }
  const bool written = !overflowed_ && move_to(file, 0, 0) == 0 &&
                       write_at_position(file, content_, content_size_) &&
                       write_at_position(file, content_, 0);
  replacement_ = kNoFile;
  CpuRegisters out = dos_call({.ax = 0x3e00, .bx = std::uint16_t(file)});
  return written && !out.carry;
}

void DosFileService::abandon_replacement(FileHandle file) {
  if (file == replacement_) {
    replacement_ = kNoFile;
    close(file);
  }
}

}  // namespace tav::dos
