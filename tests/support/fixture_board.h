// A small board directory made by a test: the on-line list of 64-byte records,
// CR LF activity files, and any other file, in a fresh temporary directory that is
// removed with the fixture, read through the file service of the platform the tests
// run on (POSIX, or Windows under wine).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/file_service.h"

namespace tav {

/// The file service of the platform the tests run on; each platform's test support
/// (platform/<name>/board_files_test_support.cc) makes it.
std::unique_ptr<FileService> make_board_file_service();

class FixtureBoard {
 public:
  FixtureBoard();
  ~FixtureBoard();
  FixtureBoard(const FixtureBoard&) = delete;
  FixtureBoard& operator=(const FixtureBoard&) = delete;

  /// The board's directory, ending in "/".
  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + name; }
  FileService& files() { return *files_; }

  /// Writes `content` to `name` as it stands (no newline translation); a write that
  /// fails fails the test.
  void write_file(const std::string& name, const std::string& content) const;
  /// Writes `content` to `name` all at once, by a rename over it: a reader sees the old
  /// bytes or the new, never a part where a busy machine stopped the writer.
  void replace_file(const std::string& name, const std::string& content) const;
  /// The bytes of `name`; empty when it does not exist.
  std::string read_file(const std::string& name) const;
  bool exists(const std::string& name) const;
  /// The names in the directory as they are on disk, sorted: where the file system
  /// ignores letter case (Windows), exists() cannot tell "a" from "A".
  std::vector<std::string> file_names() const;

  /// Writes ONLINE.PRO with one 64-byte record per entry: the name, zero-filled (an
  /// empty name is a free node).
  void write_online(const std::vector<std::string>& names) const;
  /// Replaces ONLINE.PRO by those records all at once (replace_file).
  void replace_online(const std::vector<std::string>& names) const;
  /// Writes node `node`'s activity file as CR LF lines.
  void write_activity(int node, const std::vector<std::string>& lines) const;
  /// Replaces it all at once (replace_file), as tavset does.
  void replace_activity(int node, const std::vector<std::string>& lines) const;

 private:
  /// ONLINE.PRO's bytes: one 64-byte record per entry.
  static std::string online_records(const std::vector<std::string>& names);
  /// An activity file's bytes: the lines, each ended by CR LF.
  static std::string activity_text(const std::vector<std::string>& lines);

  std::string dir_;
  std::unique_ptr<FileService> files_ = make_board_file_service();
};

}  // namespace tav
