#include "platform/dos/standard_output.h"

#include <cstdint>

#include "platform/dos/interrupt_call.h"

namespace tav::dos {
namespace {

constexpr std::uint16_t kStandardInput = 0;
constexpr std::uint16_t kStandardOutput = 1;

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

/// Device information of `handle` (INT 21h 4400h): bit 7 set for a device, then bit 0
/// for the console input and bit 1 for the console output device.
bool is_console(std::uint16_t handle, std::uint16_t console_bit) {
  CpuRegisters out = dos_call({.ax = 0x4400, .bx = handle});
  return !out.carry && (out.dx & 0x80) != 0 && (out.dx & console_bit) != 0;
}

}  // namespace

void write_standard_output_raw(std::string_view bytes) {
  write_handle(kStandardOutput, bytes.data(), bytes.size());
}

void write_standard_output(std::string_view text) {
  while (!text.empty()) {
    std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos) {
      write_standard_output_raw(text);
      return;
    }
    write_standard_output_raw(text.substr(0, newline));
    write_standard_output_raw("\r\n");
    text.remove_prefix(newline + 1);
  }
}

bool standard_output_is_console() {
  return is_console(kStandardOutput, 0x02);
}

bool standard_input_is_console() {
  return is_console(kStandardInput, 0x01);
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
