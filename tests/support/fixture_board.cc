#include "tests/support/fixture_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace tav {

FixtureBoard::FixtureBoard() {
  // A random name, made only when it is new, which only its owner may enter.
  std::random_device random;
  std::string name;
  for (int attempt = 0; attempt < 100 && name.empty(); ++attempt) {
    const std::filesystem::path candidate =
        std::filesystem::temp_directory_path() / ("tavboard-" + std::to_string(random()));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) {
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, error);
      name = candidate.string();
    }
  }
  if (name.empty()) {
    ADD_FAILURE() << "cannot make a temporary board directory";
  }
  dir_ = name + "/";
}

FixtureBoard::~FixtureBoard() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void FixtureBoard::write_file(const std::string& name, const std::string& content) const {
  std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
  out << content;
  out.close();
  if (!out) {
    ADD_FAILURE() << "cannot write the fixture file " << path(name);
  }
}

std::string FixtureBoard::read_file(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FixtureBoard::exists(const std::string& name) const {
  return std::filesystem::exists(path(name));
}

std::vector<std::string> FixtureBoard::file_names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void FixtureBoard::write_online(const std::vector<std::string>& names) const {
  std::string records;
  for (const std::string& name : names) {
    std::string record = name.substr(0, 64);
    record.resize(64, '\0');
    records += record;
  }
  write_file("ONLINE.PRO", records);
}

void FixtureBoard::write_activity(int node, const std::vector<std::string>& lines) const {
  std::string content;
  for (const std::string& line : lines) {
    content += line + "\r\n";
  }
  write_file("USERDOES." + std::to_string(node), content);
}

}  // namespace tav
