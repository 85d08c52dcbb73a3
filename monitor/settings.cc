// Reading tavlix.ini into MonitorSettings: every key of the key table is looked up
// through the host or a lookup of its own, in a fixed order and with the most characters the table
// gives it, and a missing key leaves its default.
#include "monitor/settings.h"

#include "core/config_lookup.h"
#include "core/number.h"
#include "monitor/setting_keys.h"

namespace tav {
namespace {

/// Looks the keys of the table up in one configuration file.
class SettingsLookup {
 public:
  SettingsLookup(ConfigLookup& config, const HostValues& values) : config_(config) {
    usable_ = settings_file_path(path_, values.config_dir.view());
  }

  /// The value of `key` (for number `n`) into `value`, as many characters as the key
  /// reads and `value` holds; false when the key or the file is missing, leaving
  /// `value` as it was. A text comes in code page 437; a path as it is written.
  bool text(const SettingKey& key, int n, TextSink value) {
    if (!usable_) {
      return false;
    }
    KeyName name;
    format_key_name(name.sink(), key, n);
    Text<256> found;
    const bool found_key =
        key.kind == SettingKind::text
            ? config_.host_config_text(path_.c_str(), name.c_str(), found.sink(), key.chars_read)
            : config_.host_config_value(path_.c_str(), name.c_str(), found.sink(), key.chars_read);
    if (!found_key) {
      return false;
    }
    value.assign(found.view());
    return true;
  }

  template <std::size_t Room>
  bool text(const SettingKey& key, Text<Room>& value, int n = 0) {
    return text(key, n, value.sink());
  }

  /// The 16-bit signed number under `key` into `value`; false leaves it.
  bool number(const SettingKey& key, std::int16_t& value, int n = 0) {
    Text<16> found;
    if (!text(key, n, found.sink())) {
      return false;
    }
    value = read_int16(found.view());
    return true;
  }

  bool wide_number(const SettingKey& key, std::int32_t& value) {
    std::int16_t narrow = 0;
    if (!number(key, narrow)) {
      return false;
    }
    value = narrow;
    return true;
  }

  /// A colour: only the low byte of the number counts.
  bool colour(const SettingKey& key, std::uint8_t& value, int n) {
    std::int16_t number_read = 0;
    if (!number(key, number_read, n)) {
      return false;
    }
    value = std::uint8_t(number_read & 0xFF);
    return true;
  }

 private:
  ConfigLookup& config_;
  PathText path_;
  bool usable_ = false;
};

void read_line_layout(SettingsLookup& lookup, int n, LineLayout& line) {
  line.NODEY = std::int16_t(n);
  line.NAMEY = std::int16_t(n);
  line.ACTIY = std::int16_t(n);
  lookup.number(kNodeXKey, line.NODEX, n);
  lookup.number(kNodeYKey, line.NODEY, n);
  lookup.colour(kNodeColorKey, line.NODECOLOR, n);
  lookup.number(kNameXKey, line.NAMEX, n);
  lookup.number(kNameYKey, line.NAMEY, n);
  lookup.colour(kNameColorKey, line.NAMECOLOR, n);
  lookup.number(kNameLengthKey, line.NAMELENGTH, n);
  lookup.number(kActiXKey, line.ACTIX, n);
  lookup.number(kActiYKey, line.ACTIY, n);
  lookup.colour(kActiColorKey, line.ACTICOLOR, n);
  lookup.number(kActiLengthKey, line.ACTILENGTH, n);
  line.NAMELENGTH = usable_field_length(line.NAMELENGTH);
  line.ACTILENGTH = usable_field_length(line.ACTILENGTH);
}

/// Keyword pairs up to the first gap: a keyword without its message is not counted.
int read_log_keys(SettingsLookup& lookup, MonitorSettings& settings) {
  for (int n = 1; n <= kMaxLogKeys; ++n) {
    if (!lookup.text(kLogKeyKey, settings.LOGKEY[n - 1], n)) {
      return n - 1;
    }
    if (!lookup.text(kLogMsgKey, settings.LOGMSG[n - 1], n)) {
      return n - 1;
    }
  }
  return kMaxLogKeys;
}

}  // namespace

MonitorSettings read_settings(Host& host) {
  return read_settings(host, host.values());
}

MonitorSettings read_settings(ConfigLookup& config, const HostValues& values, LayoutsRead layouts) {
  MonitorSettings settings;
  SettingsLookup lookup(config, values);
  const std::int32_t node_count = values.node_count;

  settings.LINES = node_count;
  settings.VISIBLE = node_count;
  lookup.wide_number(kLinesKey, settings.LINES);
  lookup.wide_number(kVisibleKey, settings.VISIBLE);
  if (settings.VISIBLE > kMaxDisplayLines) {
    settings.VISIBLE = kMaxDisplayLines;
  }
  lookup.wide_number(kDelayKey, settings.DELAY);

  const int layout_lines = layouts == LayoutsRead::every_line ? kMaxDisplayLines : settings.VISIBLE;
  for (int n = 1; n <= layout_lines; ++n) {
    read_line_layout(lookup, n, settings.layout[n - 1]);
  }
  const int log_nodes = settings.LINES < kMaxLogNodes ? settings.LINES : kMaxLogNodes;
  for (int n = 1; n <= log_nodes; ++n) {
    lookup.text(kLogFileKey, settings.LOGFILE[n - 1], n);
  }

  lookup.text(kLogNameKey, settings.LOGNAME);
  lookup.wide_number(kLogSizeKey, settings.LOGSIZE);
  if (settings.LOGSIZE == 0) {
    settings.LOGSIZE = 1000;
  }
  settings.LOGDEFAULT.assign(kNoActivityInfo);
  lookup.text(kLogDefaultKey, settings.LOGDEFAULT);

  lookup.number(kTimeXKey, settings.TIMEX);
  lookup.number(kTimeYKey, settings.TIMEY);
  lookup.colour(kTimeColorKey, settings.TIMECOLOR, 0);
  lookup.text(kHideUserKey, settings.HIDEUSER);
  lookup.text(kHideNameKey, settings.HIDENAME);
  lookup.text(kHideActiKey, settings.HIDEACTI);
  lookup.number(kStaleKey, settings.STALE);
  if (settings.STALE < 0) {
    settings.STALE = 0;
  }
#if __STDC_HOSTED__  // DOS has no watch: TAVLIX.COM does not look WATCH up
  lookup.number(kWatchKey, settings.WATCH);
#endif

  settings.log_key_count = read_log_keys(lookup, settings);
  return settings;
}

}  // namespace tav
