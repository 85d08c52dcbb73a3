/*
 * Gives a test its own temporary board directory, removed with the object; the writers for the
 * on-line list and activities build their bytes and hand them to write_file.
 */
#include "tests/fixture_board.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tav {

FixtureBoard::FixtureBoard() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavboard-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary board directory";
  }
  dir_ = pattern + "/";
}

FixtureBoard::~FixtureBoard() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void FixtureBoard::write_file(const std::string& name, const std::string& content) const {
  std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
  out << content;
  // Closing flushes the buffer, so the check below also catches a late write error.
  out.close();
  if (!out) {
    ADD_FAILURE() << "cannot write the fixture file " << path(name);
  }
}

// A file that cannot be opened reads as an empty string.
std::string FixtureBoard::read_file(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FixtureBoard::exists(const std::string& name) const {
  return std::filesystem::exists(path(name));
}

void FixtureBoard::write_online(const std::vector<std::string>& names) const {
  std::string records;
  for (const std::string& name : names) {
    // Longer names are cut, shorter ones padded with NULs: {"Anna", ""} gives 128 bytes, the
    // second 64 all NUL.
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
