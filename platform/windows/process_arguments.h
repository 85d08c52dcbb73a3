// What a Windows program is started with: its command line and its environment, both
// UTF-16, given to the suite as UTF-8 (core/input_text.h makes them code page 437
// where they become board data, as on a POSIX system in a UTF-8 locale).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tav::windows {

/// The arguments of this process's command line (GetCommandLineW), split by the rules
/// of the C run time (CommandLineToArgvW), each as UTF-8.
class ProcessArguments {
 public:
  ProcessArguments();

  int count() const { return int(pointers_.size()) - 1; }
  /// The arguments, null-terminated, as a main function gets them.
  char** values() { return pointers_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};

/// The value of the environment variable `name` as UTF-8; none when it is not set.
std::optional<std::string> environment_value(const wchar_t* name);

}  // namespace tav::windows
