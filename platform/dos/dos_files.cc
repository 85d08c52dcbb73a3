#include "platform/dos/dos_files.h"

#include "platform/dos/interrupt_call.h"

namespace tav::dos {
namespace {

constexpr std::uint16_t kOpenForReading = 0x3d00;
constexpr std::uint16_t kOpenForWriting = 0x3d01;
constexpr std::uint16_t kFileNotFound = 2;
constexpr std::uint16_t kPathNotFound = 3;
constexpr std::uint16_t kAccessDenied = 5;
constexpr std::uint16_t kGeneralFailure = 0x1f;
constexpr std::uint16_t kDiskFull = 0x27;
// Failures of this layer's own, beyond DOS's codes.
constexpr std::uint16_t kNameCutByDos = 0x100;
constexpr std::uint16_t kNotAFile = 0x101;
constexpr std::uint16_t kTooLarge = 0x102;

struct ErrorMeaning {
  std::uint16_t code;
  const char* meaning;
};
/// The DOS error codes a file call meets, in the words of the DOS manuals.
constexpr ErrorMeaning kErrorMeanings[] = {
    {kFileNotFound, "file not found"},
    {kPathNotFound, "path not found"},
    {4, "too many open files"},
    {kAccessDenied, "access denied"},
    {0x0f, "invalid drive"},
    {0x13, "disk write-protected"},
    {0x15, "drive not ready"},
    {0x1d, "write fault"},
    {kGeneralFailure, "general failure"},
    {0x20, "sharing violation"},
    {0x21, "lock violation"},
    {kDiskFull, "disk full"},
    {0x53, "the drive failed"},
    {kNameCutByDos, "name longer than 8.3"},
    {kNotAFile, "a device, not a file"},
    {kTooLarge, "too large"},
};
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

/// Opens `path` with INT 21h `function`: the handle, else the error code in `error`.
FileHandle open_file(const char* path, std::uint16_t function, std::uint16_t& error) {
  if (cut_by_dos(path)) {
    error = kNameCutByDos;
    return kNoFile;
  }
  CpuRegisters out = dos_call({.ax = function, .dx = near_address(path)});
  error = out.ax;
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
/// DOS took them all, else the error code in `error` (a write taken in part met a full
/// disk).
bool write_at_position(FileHandle file, const char* data, int size, std::uint16_t& error) {
  CpuRegisters out = dos_call({.ax = 0x4000,
                               .bx = std::uint16_t(file),
                               .cx = std::uint16_t(size),
                               .dx = near_address(data)});
  error = out.carry ? out.ax : kDiskFull;
  return !out.carry && out.ax == std::uint16_t(size);
}

}  // namespace

FileHandle DosFileService::open_read(const char* path) {
  std::uint16_t error = 0;
  const FileHandle file = open_file(path, kOpenForReading, error);
  if (file == kNoFile) {
    return failed(kNoFile, error);
  }
  // INT 21h 4400h: the handle's device information; bit 7 set for a device.
  const CpuRegisters info = dos_call({.ax = 0x4400, .bx = std::uint16_t(file)});
  if (info.carry || (info.dx & 0x80) != 0) {
    close(file);
    return failed(kNoFile, kNotAFile);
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
    return failed(kNoFile, kAccessDenied);
  }
  std::uint16_t error = 0;
  FileHandle file = open_file(path, kOpenForWriting, error);
  if (file == kNoFile && error == kFileNotFound) {
    // DOS makes the name upper case itself; CX 0 gives a plain file.
    const CpuRegisters out = dos_call({.ax = 0x3c00, .cx = 0, .dx = near_address(path)});
    error = out.ax;
    file = out.carry ? kNoFile : FileHandle(out.ax);
  }
  if (file == kNoFile) {
    return failed(kNoFile, error);
  }
  replacement_ = file;
  content_size_ = 0;
  overflowed_ = false;
  return replacement_;
}

bool DosFileService::write(FileHandle file, const char* data, int size) {
  if (file != replacement_ || size < 0 || size > kReplacementRoom - content_size_) {
    overflowed_ = true;
    return failed(false, kTooLarge);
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
  std::uint16_t error = overflowed_ ? kTooLarge : kGeneralFailure;
  const bool written = !overflowed_ && move_to(file, 0, 0) == 0 &&
                       write_at_position(file, content_, content_size_, error) &&
                       write_at_position(file, content_, 0, error);
  replacement_ = kNoFile;
  CpuRegisters out = dos_call({.ax = 0x3e00, .bx = std::uint16_t(file)});
  if (!written) {
    return failed(false, error);
  }
  return !out.carry || failed(false, out.ax);
}

void DosFileService::abandon_replacement(FileHandle file) {
  if (file == replacement_) {
    replacement_ = kNoFile;
    close(file);
  }
}

FileFailure DosFileService::last_failure() const {
  const bool not_found = last_error_ == kFileNotFound || last_error_ == kPathNotFound;
  // No handle left (4) and a drive's errors (13h to 1Fh, or 53h when INT 24h answered
  // fail) may pass; not found, access denied and the rest will not.
  const bool passing =
      last_error_ == 4 || (last_error_ >= 0x13 && last_error_ <= 0x1F) || last_error_ == 0x53;
  for (const ErrorMeaning& known : kErrorMeanings) {
    if (known.code == last_error_) {
      return {not_found, known.meaning, passing};
    }
  }
  return {not_found, "DOS error", passing};
}

}  // namespace tav::dos
