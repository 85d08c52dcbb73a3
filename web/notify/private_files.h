// The secrets of the targets file as this machine keeps them: files only the user
// running tavweb may read, and the environment; and the targets file itself, read
// with whether it is such a file.
#pragma once

#include <optional>
#include <string>

#include "web/notify/secret_source.h"

namespace tav::notify {

class PrivateFiles : public SecretSource {
 public:
  SecretRead read_private_file(const std::string& path) override;
  std::optional<std::string> environment(const std::string& name) override;
  std::optional<std::string> command_fault(const std::string& path) override;
};

/// A file's text and whether only the user running tavweb may read it.
struct ReadFile {
  std::optional<std::string> text;  ///< nothing when it cannot be read
  std::string fault;                ///< then why
  bool is_private = false;
};

/// Reads the file at `path`, at most `most` bytes of it (a longer one is refused).
ReadFile read_file(const std::string& path, std::size_t most);

}  // namespace tav::notify
