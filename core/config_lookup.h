// Where a program looks its settings up: the entries of a configuration file by the
// file's name. Every BBS host is such a lookup for its add-ons (host/host.h: the
// operations keep the host interface's names); a program that reads the settings
// without a terminal to draw on (a snapshot, the check, the web page) uses the board's
// own file through FileConfigLookup, so it builds no host it has no use for.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/config_file.h"
#include "core/file_service.h"
#include "core/text.h"

namespace tav {

class ConfigLookup {
 public:
  virtual ~ConfigLookup() = default;
  /// Hands each entry of the configuration file `file` to `entries`, in the file's
  /// order (syntax of core/config_file.h): a reader of many keys reads it once.
  virtual void host_config_entries(const char* file, ConfigEntries& entries) = 0;
  /// Looks `key` up in the configuration file `file`: true when found, with at most
  /// `max_length` characters of its value in `value`.
  bool host_config_value(const char* file, const char* key, TextSink value, std::size_t max_length);
  /// As host_config_value, for a value that is a text (a name, an activity) rather
  /// than a path: the text comes in code page 437 (take_config_text).
  bool host_config_text(const char* file, const char* key, TextSink value, std::size_t max_length);
};

/// The bytes of a text's value that are read for `max_length` characters: three for
/// each, as a character of code page 437 takes at most three bytes in UTF-8.
constexpr std::size_t config_text_bytes(std::size_t max_length) {
  return max_length * 3;
}

/// Replaces `text` by at most `max_length` characters of a text's value, of which
/// `bytes` are the first config_text_bytes(max_length) or fewer (all when fewer), in
/// code page 437, the board's own character set. Its line is read as written
/// (encoding_of_text, core/text_encoding.h): a UTF-8 line made code page 437 as typed
/// arguments are, any other taken as it is. The same rule on every platform, DOS too,
/// so a file whose lines mix the two reads as its writer meant.
void take_config_text(TextSink text, std::string_view bytes, std::size_t max_length);

/// The lookup in the files themselves (syntax of core/config_file.h), read through a
/// file service.
class FileConfigLookup : public ConfigLookup {
 public:
  explicit FileConfigLookup(FileService& files) : files_(files) {}

  void host_config_entries(const char* file, ConfigEntries& entries) override;

 private:
  FileService& files_;
};

}  // namespace tav
