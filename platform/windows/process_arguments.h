// What a Windows program is started with: its command line and its environment, both
// UTF-16, given to the suite as UTF-8 (core/input_text.h makes them code page 437
// where they become board data, as on a POSIX system in a UTF-8 locale).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tav::windows {

/// The arguments of this process's command line (GetCommandLineW), each as UTF-8.
class ProcessArguments {
 public:
  /// How the words after the program's name are split.
  enum class Rule {
    c_run_time,    ///< as CommandLineToArgvW splits them
    command_tail,  ///< as a DOS program splits its command tail (core/command_tail.h),
                   ///< for the writers, which must write what their .COM forms write
  };
  explicit ProcessArguments(Rule rule = Rule::c_run_time);

  /// The sink of split_command_tail.
  void begin_argument() { texts_.emplace_back(); }
  void put(char c) { texts_.back().push_back(c); }
  void end_argument() {}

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
