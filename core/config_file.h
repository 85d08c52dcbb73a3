// The configuration file syntax of the suite (tavlix.ini):
//
//   ; a comment line (also # ...)        KEY = value
//
// One KEY=value per line, keys compared ignoring letter case, blanks and tabs around
// the key and after the "=" ignored, the value kept whole to the end of its line (so
// it may hold ";" or "#"), lines ended by CR LF or LF. Lines without "=" are skipped.
// A key given twice: the first one counts. A line longer than the reader's buffer is
// read in pieces, and only the start of a line can ever be taken for a key. A zero
// byte ends the text of its line. A UTF-8 byte-order mark at the start of the file is
// skipped. Each line's texts are read as the line is written (take_config_text,
// core/config_lookup.h): UTF-8 or code page 437. Only the first kConfigReadLimit bytes
// of the file are read: a key after them is not found, and a file that never ends (a
// device) cannot hold the monitor up.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/cp437.h"
#include "core/file_service.h"
#include "core/input_text.h"
#include "core/path_text.h"
#include "core/text.h"
#include "core/text_file.h"

namespace tav {

/// The most bytes of a configuration file that are read.
inline constexpr FilePosition kConfigReadLimit = 64 * 1024;

/// The bytes of a UTF-8 byte-order mark, which editors may put before the first key.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// One line of a configuration file, as far as its first piece holds it.
struct ConfigLine {
  enum class Kind {
    blank_or_comment,  ///< nothing, or a line whose first non-blank is ";" or "#"
    no_equals,         ///< text without "=": skipped
    entry,             ///< KEY=value
  };
  Kind kind = Kind::blank_or_comment;
  int number = 0;                      ///< counted from 1
  bool after_byte_order_mark = false;  ///< the file's first line, a mark skipped before it
  std::string_view key;                ///< an entry's key, blanks around it trimmed
  std::string_view value;              ///< its value in this piece, leading blanks skipped
  std::string_view text;               ///< the line's first piece, without its newline
};

/// Reads a configuration file line by line. The views of a ConfigLine stay valid
/// until the next call.
class ConfigReader {
 public:
  ConfigReader(FileService& files, const char* path);

  bool is_open() const { return reader_.is_open(); }

  /// The next line into `line`; false at the end of the file.
  bool next(ConfigLine& line);

  /// Appends the rest of the last line's value (beyond its first piece) to `value`
  /// while `value` holds fewer than `max_length` characters.
  void append_rest_of_value(TextSink value, std::size_t max_length);

 private:
  TextFileReader reader_;
  Text<128> piece_;
  bool at_line_start_ = true;  ///< the next piece read starts a line
  int line_number_ = 0;
};

/// The room of a value as the entries are handed on: a whole path, and three bytes in
/// UTF-8 for each character of code page 437 of a text as long as a path (on DOS,
/// whose stack has less room to spare, of the settings' texts, which are shorter).
inline constexpr std::size_t kConfigValueRoom = kOtherCharsets ? kPathRoom * 3 : kPathRoom;

/// What the entries of a configuration file are handed to, one at a time in the
/// file's order, so that a reader of many keys reads the file once.
class ConfigEntries {
 public:
  /// Whether the entry of `key` is wanted, with in `max_length` the most characters
  /// of its value that are (at most kConfigValueRoom - 1); false skips the entry.
  virtual bool wants(std::string_view key, std::size_t& max_length) = 0;
  /// Takes the value of the entry just wanted, at most that many characters of it;
  /// false ends the reading.
  virtual bool take(std::string_view value) = 0;

 protected:
  ~ConfigEntries() = default;
};

/// Hands each entry of the configuration file `path` (those with a key) to `entries`.
void read_config_entries(FileService& files, const char* path, ConfigEntries& entries);

/// The value of one key: its first entry, as the file's rule has it.
class FirstValueOf final : public ConfigEntries {
 public:
  /// At most `max_length` characters of the value (and never more than its room) go
  /// to `value`, which is left as it was when the key is not found.
  FirstValueOf(std::string_view key, TextSink value, std::size_t max_length)
      : key_(key), value_(value), max_length_(max_length) {}

  bool wants(std::string_view key, std::size_t& max_length) override;
  bool take(std::string_view value) override;
  bool found() const { return found_; }

 private:
  std::string_view key_;
  TextSink value_;
  std::size_t max_length_;
  bool found_ = false;
};

/// Looks `key` up in the configuration file `path`: true when found, with at most
/// `max_length` characters of its value in `value` (and never more than its room).
bool find_config_value(FileService& files, const char* path, std::string_view key, TextSink value,
                       std::size_t max_length);

/// How a configuration file is written, as far as its first kConfigReadLimit bytes
/// tell, line by line as encoding_of_text (core/text_encoding.h) judges each: the lines
/// of plain ASCII count as neither.
struct ConfigEncoding {
  bool opened = false;
  bool byte_order_mark = false;
  int utf8_lines = 0;        ///< lines written in UTF-8
  int first_utf8_line = 0;   ///< the first of them, counted from 1; 0 when none
  int cp437_lines = 0;       ///< lines with a byte above 127 that are not UTF-8
  int first_cp437_line = 0;  ///< the first of them; 0 when none

  /// Lines of both kinds: each is read as it is written.
  bool mixed() const { return utf8_lines != 0 && cp437_lines != 0; }
  /// Written in UTF-8 as a whole: UTF-8 lines and none of code page 437.
  bool utf8_text() const { return utf8_lines != 0 && cp437_lines == 0; }
};

/// Reads how the file `path` is written.
ConfigEncoding read_config_encoding(FileService& files, const char* path);

}  // namespace tav
