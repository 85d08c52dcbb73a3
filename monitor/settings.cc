// Reading tavlix.ini into MonitorSettings: every key is looked up through the host,
// in a fixed order and with a fixed most-characters-read per key, and a missing key
// leaves its default.
#include "monitor/settings.h"

#include "core/format.h"
#include "core/number.h"

namespace tav {
namespace {

/// Looks keys up in one configuration file through the host.
class SettingsLookup {
 public:
  explicit SettingsLookup(Host& host) : host_(host) {
    const std::string_view dir = host.values().config_dir.view();
    path_.assign(dir);
    path_.append(kSettingsFileName);
    // A cut path could name another file: then the defaults stand.
    usable_ = dir.size() + kSettingsFileName.size() <= PathText::capacity;
  }

  /// The value of `key` (at most `max_length` characters) into `value`; false when
  /// the key or the file is missing, leaving `value` as it was.
  bool text(const char* key, TextSink value, std::size_t max_length) {
    if (!usable_) {
      return false;
    }
    Text<256> found;
    if (!host_.host_config_value(path_.c_str(), key, found.sink(), max_length)) {
      return false;
    }
    value.assign(found.view());
    return true;
  }

  /// The value of `key` into `value`, as many characters as it holds.
  template <std::size_t Room>
  bool text(const char* key, Text<Room>& value) {
    return text(key, value.sink(), Text<Room>::capacity);
  }

  /// The 16-bit signed number under `key` into `value`; false leaves it.
  bool number(const char* key, std::int16_t& value, std::size_t max_length) {
    Text<16> found;
    if (!text(key, found.sink(), max_length)) {
      return false;
    }
    value = read_int16(found.view());
    return true;
  }

  bool wide_number(const char* key, std::int32_t& value, std::size_t max_length) {
    std::int16_t narrow = 0;
    if (!number(key, narrow, max_length)) {
      return false;
    }
    value = narrow;
    return true;
  }

  /// A colour: only the low byte of the number counts.
  bool colour(const char* key, std::uint8_t& value, std::size_t max_length) {
    std::int16_t number_read = 0;
    if (!number(key, number_read, max_length)) {
      return false;
    }
    value = std::uint8_t(number_read & 0xFF);
    return true;
  }

 private:
  Host& host_;
  PathText path_;
  bool usable_ = false;
};

/// "WORD<n>", the name of a numbered key.
class NumberedKey {
 public:
  NumberedKey(const char* word, int n) { format_text(name_.sink(), "%s%d", word, n); }
  const char* c_str() const { return name_.c_str(); }
  operator const char*() const { return c_str(); }  // NOLINT: used where a key name goes

 private:
  Text<24> name_;
};

/// A field length the field text has room for: above the room acts as the room, a
/// negative value as "leave the text as it is".
std::int16_t usable_field_length(std::int16_t length) {
  if (length > kMaxFieldLength) {
    return kMaxFieldLength;
  }
  return length < 0 ? std::int16_t(-1) : length;
}

void read_line_layout(SettingsLookup& lookup, int n, LineLayout& line) {
  line.NODEY = std::int16_t(n);
  line.NAMEY = std::int16_t(n);
  line.ACTIY = std::int16_t(n);
  lookup.number(NumberedKey("NODEX", n), line.NODEX, 3);
  lookup.number(NumberedKey("NODEY", n), line.NODEY, 3);
  lookup.colour(NumberedKey("NODECOLOR", n), line.NODECOLOR, 3);
  lookup.number(NumberedKey("NAMEX", n), line.NAMEX, 3);
  lookup.number(NumberedKey("NAMEY", n), line.NAMEY, 3);
  lookup.colour(NumberedKey("NAMECOLOR", n), line.NAMECOLOR, 3);
  lookup.number(NumberedKey("NAMELENGTH", n), line.NAMELENGTH, 3);
  lookup.number(NumberedKey("ACTIX", n), line.ACTIX, 3);
  lookup.number(NumberedKey("ACTIY", n), line.ACTIY, 3);
  lookup.colour(NumberedKey("ACTICOLOR", n), line.ACTICOLOR, 3);
  lookup.number(NumberedKey("ACTILENGTH", n), line.ACTILENGTH, 3);
  line.NAMELENGTH = usable_field_length(line.NAMELENGTH);
  line.ACTILENGTH = usable_field_length(line.ACTILENGTH);
}

/// Keyword pairs up to the first gap: a keyword without its message is not counted.
int read_log_keys(SettingsLookup& lookup, MonitorSettings& settings) {
  for (int n = 1; n <= kMaxLogKeys; ++n) {
    if (!lookup.text(NumberedKey("LOGKEY", n), settings.LOGKEY[n - 1])) {
      return n - 1;
    }
    if (!lookup.text(NumberedKey("LOGMSG", n), settings.LOGMSG[n - 1])) {
      return n - 1;
    }
  }
  return kMaxLogKeys;
}

}  // namespace

MonitorSettings read_settings(Host& host) {
  MonitorSettings settings;
  SettingsLookup lookup(host);
  const std::int32_t node_count = host.values().node_count;

  settings.LINES = node_count;
  settings.VISIBLE = node_count;
  lookup.wide_number("LINES", settings.LINES, 3);
  lookup.wide_number("VISIBLE", settings.VISIBLE, 3);
  if (settings.VISIBLE > kMaxDisplayLines) {
    settings.VISIBLE = kMaxDisplayLines;
  }
  lookup.wide_number("DELAY", settings.DELAY, 10);

  for (int n = 1; n <= settings.VISIBLE; ++n) {
    read_line_layout(lookup, n, settings.layout[n - 1]);
  }
  const int log_nodes = settings.LINES < kMaxLogNodes ? settings.LINES : kMaxLogNodes;
  for (int n = 1; n <= log_nodes; ++n) {
    lookup.text(NumberedKey("LOGFILE", n), settings.LOGFILE[n - 1]);
  }

  lookup.text("LOGNAME", settings.LOGNAME);
  lookup.wide_number("LOGSIZE", settings.LOGSIZE, 6);
  if (settings.LOGSIZE == 0) {
    settings.LOGSIZE = 1000;
  }
  settings.LOGDEFAULT.assign(kNoActivityInfo);
  lookup.text("LOGDEFAULT", settings.LOGDEFAULT);

  lookup.number("TIMEX", settings.TIMEX, 3);
  lookup.number("TIMEY", settings.TIMEY, 3);
  lookup.colour("TIMECOLOR", settings.TIMECOLOR, 4);
  lookup.text("HIDEUSER", settings.HIDEUSER);
  lookup.text("HIDENAME", settings.HIDENAME);
  lookup.text("HIDEACTI", settings.HIDEACTI);
  lookup.number("STALE", settings.STALE, 5);
  if (settings.STALE < 0) {
    settings.STALE = 0;
  }

  settings.log_key_count = read_log_keys(lookup, settings);
  return settings;
}

}  // namespace tav
