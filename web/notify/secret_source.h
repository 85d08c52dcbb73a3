// Where the targets file may take a webhook's address from besides its own text: a
// file only the user running tavweb may read, or an environment variable. An interface
// so that the reading of the targets file can be tested without real files; the real
// one is PrivateFiles (web/notify/private_files.h).
#pragma once

#include <optional>
#include <string>

namespace tav::notify {

/// A secret read, or why it cannot be.
struct SecretRead {
  std::optional<std::string> value;
  std::string fault;  ///< when there is no value: "others may read /etc/hook"
};

class SecretSource {
 public:
  virtual ~SecretSource() = default;
  /// The first line of the file at `path` (blanks at its ends dropped), when it is a
  /// regular file, no link, owned by the user running tavweb and readable by nobody
  /// else.
  virtual SecretRead read_private_file(const std::string& path) = 0;
  /// Environment variable `name`, when set and not empty.
  virtual std::optional<std::string> environment(const std::string& name) = 0;
  /// Why the command at `path` may not be run, or nothing when it may: an executable
  /// regular file that nobody but its owner (the user running tavweb or root) may
  /// change.
  virtual std::optional<std::string> command_fault(const std::string& path) = 0;
};

}  // namespace tav::notify
