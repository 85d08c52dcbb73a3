/*
 * Gives hosts their shared formatted printing, which ends in the platform's show_text, a plain
 * wait of 1 ms, and the slot for one local key handler.
 */
#include "host/host.h"

#include "core/format.h"

namespace tav {

void Host::host_print(const char* format, ...) {
  Text<512> text;
  va_list values;
  va_start(values, format);
  append_formatted_v(text.sink(), format, values);
  va_end(values);
  show_text(text.view());
}

std::uint32_t Host::host_wait_key(std::uint32_t /*milliseconds*/) {
  host_pause(1);
  return 1;
}

void Host::host_install_handler(int kind, KeyHandler* handler) {
  if (kind == kLocalKeyHandler) {
    local_key_handler_ = handler;
  }
}

void Host::host_remove_handler(int kind, KeyHandler* handler) {
  // A handler that was already replaced must not clear its successor.
  if (kind == kLocalKeyHandler && local_key_handler_ == handler) {
    local_key_handler_ = nullptr;
  }
}

}  // namespace tav
