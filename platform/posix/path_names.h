// The parts of a POSIX path as the board's readers and writers take it apart: the
// directory (with its "/") and the file name, and a name in the upper case that DOS
// programs write and that a search ignoring letter case compares.
#pragma once

#include <string>

#include "core/text.h"

namespace tav::posix {

/// The directory part of `path` with its "/" at the end; empty for a bare name.
inline std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// The file name part of `path`: everything after its last "/".
inline std::string name_of(const std::string& path) {
  return path.substr(directory_of(path).size());
}

/// `name` with its ASCII letters in upper case.
inline std::string upper_case(std::string name) {
  for (char& c : name) {
    c = ascii_upper(c);
  }
  return name;
}

}  // namespace tav::posix
