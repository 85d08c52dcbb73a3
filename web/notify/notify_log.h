// Where the notifications' news goes: a message given up, a queue overflowing, a
// command's output and status. One line each, never a whole webhook address. An
// interface so that tests can read the lines; the real one writes standard error.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace tav::notify {

class NotifyLog {
 public:
  virtual ~NotifyLog() = default;
  /// Logs one line (without its newline); called from any thread.
  virtual void line(const std::string& text) = 0;
};

/// "tavweb: <text>" on standard error, each line whole.
class StderrLog : public NotifyLog {
 public:
  void line(const std::string& text) override;

 private:
  std::mutex mutex_;
};

/// `text` as one line of a log, at most `most` bytes and never a character cut: each
/// control (C0, DEL, C1) and each byte of no well-formed UTF-8 character as "?", so
/// that a server's answer can start no escape sequence on the sysop's terminal.
std::string log_safe(std::string_view text, std::size_t most);

}  // namespace tav::notify
