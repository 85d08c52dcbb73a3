// The tables of cases under tests/fixtures/ that more than one test runs: a rule the
// C++ code and the web page's script both hold (or that only a table states well) is
// checked against one table, so that the two can never drift apart.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace tav {

/// The cases of tests/fixtures/`name`: every line that is neither empty nor a comment
/// ("#"), split at each "|". Empty when the table cannot be read.
inline std::vector<std::vector<std::string>> case_table(const std::string& name) {
  const std::string here = __FILE__;
  std::ifstream table(here.substr(0, here.rfind('/')) + "/../fixtures/" + name);
  std::vector<std::vector<std::string>> cases;
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
      const std::size_t bar = line.find('|', start);
      fields.push_back(line.substr(start, bar - start));
      if (bar == std::string::npos) {
        break;
      }
      start = bar + 1;
    }
    cases.push_back(std::move(fields));
  }
  return cases;
}

}  // namespace tav
