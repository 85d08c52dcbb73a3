#include "platform/dos/standard_streams.h"

#include <cstdint>

#include "core/dos_line_ends.h"
#include "platform/dos/interrupt_call.h"

namespace tav::dos {
namespace {

constexpr std::uint16_t kStandardInput = 0;
constexpr std::uint16_t kStandardOutput = 1;
constexpr std::uint16_t kStandardError = 2;

void write_handle(std::uint16_t handle, const char* data, std::size_t size) {
  while (size > 0) {
    CpuRegisters out = dos_call({.ax = 0x4000,
                                 .bx = handle,
                                 .cx = std::uint16_t(size),
                                 .dx = std::uint16_t(std::uintptr_t(data))});
    // A full disk or a closed handle writes fewer bytes; there is nobody to tell.
    if (out.carry || out.ax == 0) {
      return;
    }
    data += out.ax;
    size -= out.ax;
  }
}

/// Writes `text` to `handle` as a DOS text stream does: each "\n" as CR LF.
void write_text(std::uint16_t handle, std::string_view text) {
  put_with_dos_line_ends(
      text, [handle](std::string_view piece) { write_handle(handle, piece.data(), piece.size()); });
}

/// Device information of `handle` (INT 21h 4400h): bit 7 set for a device, then bit 0
/// for the console input and bit 1 for the console output device.
std::uint16_t device_information(std::uint16_t handle) {
  CpuRegisters out = dos_call({.ax = 0x4400, .bx = handle});
  return out.carry ? 0 : out.dx;
}

constexpr std::uint16_t kIsDevice = 0x80;

bool is_device(std::uint16_t handle) {
  return (device_information(handle) & kIsDevice) != 0;
}

bool is_console(std::uint16_t handle, std::uint16_t console_bit) {
  const std::uint16_t information = device_information(handle);
  return (information & kIsDevice) != 0 && (information & console_bit) != 0;
}

}  // namespace

void write_standard_output(std::string_view text) {
  write_text(kStandardOutput, text);
}

void write_standard_error(std::string_view text) {
  write_text(kStandardError, text);
}

void write_standard_output_raw(std::string_view bytes) {
  write_handle(kStandardOutput, bytes.data(), bytes.size());
}

bool standard_output_is_console() {
  return is_console(kStandardOutput, 0x02);
}

bool standard_input_is_console() {
  return is_console(kStandardInput, 0x01);
}

InputState standard_input_state() {
  // AL FFh: a byte can be read. AL 0: a device has none yet, a file is at its end.
  CpuRegisters out = dos_call({.ax = 0x4406, .bx = kStandardInput});
  if (out.carry) {
    return InputState::ended;
  }
  if ((out.ax & 0xff) == 0xff) {
    return InputState::ready;
  }
  return is_device(kStandardInput) ? InputState::waiting : InputState::ended;
}

int read_standard_input_byte() {
  char byte = 0;
  CpuRegisters out = dos_call(
      {.ax = 0x3f00, .bx = kStandardInput, .cx = 1, .dx = std::uint16_t(std::uintptr_t(&byte))});
  if (out.carry || out.ax == 0) {
    return -1;
  }
  return static_cast<unsigned char>(byte);
}

}  // namespace tav::dos
