// Where a program looks its settings up: a key of a configuration file by the file's
// name. Every BBS host is such a lookup for its add-ons (host/host.h: the operations
// keep the host interface's names); a program that reads the settings without a
// terminal to draw on (a snapshot, the check, the web page) uses the board's own file
// through FileConfigLookup, so it builds no host it has no use for.
#pragma once

#include <cstddef>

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
  /// than a path: the text comes in code page 437, the board's own character set. This
  /// one takes the file's bytes as they are; a lookup whose system writes its files in
  /// another character set converts them.
  virtual bool host_config_text(const char* file, const char* key, TextSink value,
                                std::size_t max_length) {
    return host_config_value(file, key, value, max_length);
  }
};

/// The lookup in the files themselves (syntax of core/config_file.h), read through a
/// file service. Where `texts_may_be_utf8`, a file that begins with a byte-order mark,
/// or that is well-formed UTF-8 holding a character of more than one byte (an editor
/// on this system wrote it), gives its texts as UTF-8 made code page 437 as typed
/// arguments are; any other file is code page 437 already.
class FileConfigLookup : public ConfigLookup {
 public:
  FileConfigLookup(FileService& files, bool texts_may_be_utf8)
      : files_(files), texts_may_be_utf8_(texts_may_be_utf8) {}

  bool host_config_value(const char* file, const char* key, TextSink value,
                         std::size_t max_length) override;
  bool host_config_text(const char* file, const char* key, TextSink value,
                        std::size_t max_length) override;

 private:
  FileService& files_;
  bool texts_may_be_utf8_;
  /// The file whose encoding was read last, and that encoding.
  PathText encoding_file_;
  InputEncoding file_encoding_ = InputEncoding::cp437;
};

}  // namespace tav
