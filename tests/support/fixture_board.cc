/*
 * Builds a board in a temporary directory, with contents given byte for byte by the test. The
 * write_ and replace_ methods for the on-line list and the activity files share the same content
 * builders and differ only in how the bytes reach the disk. Failed writes and renames are reported
 * through ADD_FAILURE, which marks the test as failed but lets it run on.
 */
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
  // create_directory returns false for a directory that already exists, so a taken name leads to
  // another random one. The empty name doubles as the sign that no attempt has succeeded yet, up
  // to 100 attempts.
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
  // Closing here flushes the buffered bytes, so the check below also sees a failure that appears
  // only then, as well as a failed open.
  out.close();
  if (!out) {
    ADD_FAILURE() << "cannot write the fixture file " << path(name);
  }
}

void FixtureBoard::replace_file(const std::string& name, const std::string& content) const {
  // The temporary file lies in the same directory, which keeps the rename within one file system.
  const std::string temporary = name + ".new";
  write_file(temporary, content);
  std::error_code error;
  std::filesystem::rename(path(temporary), path(name), error);
  if (error) {
    ADD_FAILURE() << "cannot replace the fixture file " << path(name) << ": " << error.message();
  }
}

std::string FixtureBoard::read_file(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
  // A file that cannot be opened yields an empty string, just like an empty file; exists() tells
  // the two apart.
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
  // A directory iterator promises no order, so sorting makes comparisons with a fixed list
  // repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string FixtureBoard::online_records(const std::vector<std::string>& names) {
  std::string records;
  for (const std::string& name : names) {
    // Cutting first and padding after makes every record exactly 64 bytes: "JOE" becomes 3 letters
    // and 61 zeros, while a name of 64 or more characters leaves no zero at the end. The third
    // entry thus starts at byte 128.
    std::string record = name.substr(0, 64);
    record.resize(64, '\0');
    records += record;
  }
  return records;
}

void FixtureBoard::write_online(const std::vector<std::string>& names) const {
  write_file("ONLINE.PRO", online_records(names));
}

void FixtureBoard::replace_online(const std::vector<std::string>& names) const {
  replace_file("ONLINE.PRO", online_records(names));
}

std::string FixtureBoard::activity_text(const std::vector<std::string>& lines) {
  std::string content;
  for (const std::string& line : lines) {
    // The last line gets its CR LF too, and an empty list gives an empty file.
    content += line + "\r\n";
  }
  return content;
}

void FixtureBoard::write_activity(int node, const std::vector<std::string>& lines) const {
  write_file("USERDOES." + std::to_string(node), activity_text(lines));
}

void FixtureBoard::replace_activity(int node, const std::vector<std::string>& lines) const {
  replace_file("USERDOES." + std::to_string(node), activity_text(lines));
}

}  // namespace tav
