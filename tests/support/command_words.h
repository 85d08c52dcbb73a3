// The words of a command line as a test writes them, and the arguments a program's
// main gets for them.
#pragma once

#include <string>
#include <vector>

namespace tav {

using Words = std::vector<std::string>;

/// `words` as a program's arguments, behind `program` as argument 0; they view the
/// words, which must outlive them.
inline std::vector<const char*> arguments_of(const char* program, const Words& words) {
  std::vector<const char*> arguments = {program};
  for (const std::string& word : words) {
    arguments.push_back(word.c_str());
  }
  return arguments;
}

}  // namespace tav
