// The keys of tavlix.ini: each key's word, what kind of value it holds, how many of
// its characters are read and how it is numbered. The settings reader reads by this
// table and the settings check judges a file by it, so the two can never disagree
// about a key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>  // std::size
#include <string_view>

#include "core/text.h"

namespace tav {

enum class SettingKind : std::uint8_t {
  number,  ///< a signed decimal held in 16 bits
  colour,  ///< a number of which only the low byte counts: a PC text attribute
  text,    ///< code page 437 text
  path,    ///< a file name, taken as typed
};

/// Whether a key carries a number right after its word, and what that number counts.
enum class KeyNumbering : std::uint8_t {
  none,
  display_line,  ///< NODEX<n> ...: display line n, 1 to VISIBLE
  log_node,      ///< LOGFILE<n>: node n, 1 to LINES
  log_pair,      ///< LOGKEY<n>, LOGMSG<n>: pair n, 1 to 20
};

/// Each key's own number, the place of its row in a table with a row for each key.
enum class SettingId : std::uint8_t {
  lines,
  visible,
  delay,
  time_x,
  time_y,
  time_colour,
  hide_user,
  hide_name,
  hide_acti,
  log_name,
  log_file,
  log_size,
  log_default,
  log_key,
  log_msg,
  stale,
  watch,
  node_x,
  node_y,
  node_colour,
  name_x,
  name_y,
  name_colour,
  name_length,
  acti_x,
  acti_y,
  acti_colour,
  acti_length,
  count  ///< how many keys there are
};

struct SettingKey {
  const char* word;
  SettingKind kind;
  std::uint8_t chars_read;  ///< the most characters of the value that are read
  KeyNumbering numbering;
  SettingId id;
};

inline constexpr SettingKey kLinesKey{"LINES", SettingKind::number, 3, KeyNumbering::none,
                                      SettingId::lines};
inline constexpr SettingKey kVisibleKey{"VISIBLE", SettingKind::number, 3, KeyNumbering::none,
                                        SettingId::visible};
inline constexpr SettingKey kDelayKey{"DELAY", SettingKind::number, 10, KeyNumbering::none,
                                      SettingId::delay};
inline constexpr SettingKey kTimeXKey{"TIMEX", SettingKind::number, 3, KeyNumbering::none,
                                      SettingId::time_x};
inline constexpr SettingKey kTimeYKey{"TIMEY", SettingKind::number, 3, KeyNumbering::none,
                                      SettingId::time_y};
inline constexpr SettingKey kTimeColorKey{"TIMECOLOR", SettingKind::colour, 4, KeyNumbering::none,
                                          SettingId::time_colour};
inline constexpr SettingKey kHideUserKey{"HIDEUSER", SettingKind::text, 39, KeyNumbering::none,
                                         SettingId::hide_user};
inline constexpr SettingKey kHideNameKey{"HIDENAME", SettingKind::text, 39, KeyNumbering::none,
                                         SettingId::hide_name};
inline constexpr SettingKey kHideActiKey{"HIDEACTI", SettingKind::text, 79, KeyNumbering::none,
                                         SettingId::hide_acti};
inline constexpr SettingKey kLogNameKey{"LOGNAME", SettingKind::text, 79, KeyNumbering::none,
                                        SettingId::log_name};
inline constexpr SettingKey kLogFileKey{"LOGFILE", SettingKind::path, 255, KeyNumbering::log_node,
                                        SettingId::log_file};
inline constexpr SettingKey kLogSizeKey{"LOGSIZE", SettingKind::number, 6, KeyNumbering::none,
                                        SettingId::log_size};
inline constexpr SettingKey kLogDefaultKey{"LOGDEFAULT", SettingKind::text, 79, KeyNumbering::none,
                                           SettingId::log_default};
inline constexpr SettingKey kLogKeyKey{"LOGKEY", SettingKind::text, 79, KeyNumbering::log_pair,
                                       SettingId::log_key};
inline constexpr SettingKey kLogMsgKey{"LOGMSG", SettingKind::text, 79, KeyNumbering::log_pair,
                                       SettingId::log_msg};
inline constexpr SettingKey kStaleKey{"STALE", SettingKind::number, 5, KeyNumbering::none,
                                      SettingId::stale};
inline constexpr SettingKey kWatchKey{"WATCH", SettingKind::number, 3, KeyNumbering::none,
                                      SettingId::watch};

inline constexpr SettingKey kNodeXKey{"NODEX", SettingKind::number, 3, KeyNumbering::display_line,
                                      SettingId::node_x};
inline constexpr SettingKey kNodeYKey{"NODEY", SettingKind::number, 3, KeyNumbering::display_line,
                                      SettingId::node_y};
inline constexpr SettingKey kNodeColorKey{"NODECOLOR", SettingKind::colour, 3,
                                          KeyNumbering::display_line, SettingId::node_colour};
inline constexpr SettingKey kNameXKey{"NAMEX", SettingKind::number, 3, KeyNumbering::display_line,
                                      SettingId::name_x};
inline constexpr SettingKey kNameYKey{"NAMEY", SettingKind::number, 3, KeyNumbering::display_line,
                                      SettingId::name_y};
inline constexpr SettingKey kNameColorKey{"NAMECOLOR", SettingKind::colour, 3,
                                          KeyNumbering::display_line, SettingId::name_colour};
inline constexpr SettingKey kNameLengthKey{"NAMELENGTH", SettingKind::number, 3,
                                           KeyNumbering::display_line, SettingId::name_length};
inline constexpr SettingKey kActiXKey{"ACTIX", SettingKind::number, 3, KeyNumbering::display_line,
                                      SettingId::acti_x};
inline constexpr SettingKey kActiYKey{"ACTIY", SettingKind::number, 3, KeyNumbering::display_line,
                                      SettingId::acti_y};
inline constexpr SettingKey kActiColorKey{"ACTICOLOR", SettingKind::colour, 3,
                                          KeyNumbering::display_line, SettingId::acti_colour};
inline constexpr SettingKey kActiLengthKey{"ACTILENGTH", SettingKind::number, 3,
                                           KeyNumbering::display_line, SettingId::acti_length};

/// Every key of tavlix.ini.
inline constexpr const SettingKey* kSettingKeys[] = {
    &kLinesKey,     &kVisibleKey,    &kDelayKey,      &kTimeXKey,     &kTimeYKey,
    &kTimeColorKey, &kHideUserKey,   &kHideNameKey,   &kHideActiKey,  &kLogNameKey,
    &kLogFileKey,   &kLogSizeKey,    &kLogDefaultKey, &kLogKeyKey,    &kLogMsgKey,
    &kStaleKey,     &kNodeXKey,      &kNodeYKey,      &kNodeColorKey, &kNameXKey,
    &kNameYKey,     &kNameColorKey,  &kNameLengthKey, &kActiXKey,     &kActiYKey,
    &kActiColorKey, &kActiLengthKey, &kWatchKey,
};
static_assert(std::size(kSettingKeys) == std::size_t(SettingId::count), "a key for each id");

/// Room of a key's name: the longest word and a five-digit number.
using KeyName = Text<24>;

/// Replaces `out` by the name of `key` for number `n` ("NODEX3"); `n` is not used
/// for a key without a number.
void format_key_name(TextSink out, const SettingKey& key, int n = 0);

/// A key's name as the file gives it, cut into its word and the digits after it.
struct KeyNameParts {
  std::string_view word;
  std::string_view digits;
  /// The digits' number when they are written as format_key_name writes one (1 to
  /// 99999, no leading zero); 0 otherwise.
  int n = 0;
};

KeyNameParts split_key_name(std::string_view name);

/// The key of the table that `name` is the name of, letter case ignored, with its
/// number in `n` (0 for a key without one); null when `name` is none of them.
const SettingKey* find_setting_key(std::string_view name, int& n);

}  // namespace tav
