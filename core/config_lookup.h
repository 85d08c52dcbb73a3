// Where a program looks its settings up: a key of a configuration file by the file's
// name. Every BBS host is such a lookup for its add-ons (host/host.h: the operations
// keep the host interface's names); a program that reads the settings without a
// terminal to draw on (a snapshot, the check, the web page) uses the board's own file
// through FileConfigLookup, so it builds no host it has no use for.
#pragma once

#include <cstddef>

#include "core/cp437.h"
#include "core/file_service.h"
#include "core/input_text.h"
#include "core/path_text.h"
#include "core/text.h"

namespace tav {

class ConfigLookup {
 public:
  virtual ~ConfigLookup() = default;
  /// Looks `key` up in the configuration file `file`: true when found, with at most
  /// `max_length` characters of its value in `value`.
  virtual bool host_config_value(const char* file, const char* key, TextSink value,
                                 std::size_t max_length) = 0;
  /// As host_config_value, for a value that is a text (a name, an activity) rather
  /// than a path: the text comes in code page 437, the board's own character set.
  /// Its line is read as written (encoding_of_text, core/text_encoding.h): a UTF-8 line
  /// made code page 437 as typed arguments are, any other taken as it is. The same
  /// rule on every platform, so a file whose lines mix the two reads as its writer
  /// meant.
  bool host_config_text(const char* file, const char* key, TextSink value, std::size_t max_length) {
    // DOS has no other character set: its lines are all code page 437.
    return kOtherCharsets ? text_as_written(file, key, value, max_length)
                          : host_config_value(file, key, value, max_length);
  }

 private:
  /// host_config_text where a line may be written in UTF-8.
  bool text_as_written(const char* file, const char* key, TextSink value, std::size_t max_length);
};

/// The lookup in the files themselves (syntax of core/config_file.h), read through a
/// file service.
class FileConfigLookup : public ConfigLookup {
 public:
  explicit FileConfigLookup(FileService& files) : files_(files) {}

  bool host_config_value(const char* file, const char* key, TextSink value,
                         std::size_t max_length) override;

 private:
  FileService& files_;
};

}  // namespace tav
